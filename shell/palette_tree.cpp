/*
 * Builds the instruction palette as plain nodes and decides, from a node's text alone, what a
 * double-click does and which help page belongs to it. The texts set in paletteTree are the keys
 * that paletteAction and helpTopic compare against, so renaming a node can change its behaviour as
 * well as its label. paletteAction answers with a dialog, a text or nothing. For a dialog, its
 * DialogItem and the typed expression then go to dialogTemplateText, which produces the text to
 * insert.
 */
#include "shell/palette_tree.h"

#include <algorithm>
#include <cctype>

#include "compiler/builtins.h"

namespace veltra::shell {

namespace {

constexpr int kRootImage = 0;
constexpr int kFunctionsImage = 1;
constexpr int kItemImage = 3;

PaletteNode node(std::string text, int image = -1, std::vector<PaletteNode> children = {}) {
  return PaletteNode{std::move(text), image, std::move(children)};
}

std::vector<PaletteNode> leaves(std::initializer_list<const char*> texts, int image = -1) {
  std::vector<PaletteNode> nodes;
  for (const char* text : texts) nodes.push_back(node(text, image));
  return nodes;
}

std::string upper(std::string_view text) {
  std::string result(text);
  // The cast is required: toupper is undefined for negative values, and where char is signed the
  // UTF-8 bytes of accented letters are negative.
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace

std::vector<PaletteNode> paletteTree() {
  std::vector<PaletteNode> instrucciones =
      leaves({"expresion", "for to", "If then", "if then else", "while", "and", "or"}, kItemImage);
  // A separate list because these items keep the default image -1, while the seven above carry
  // kItemImage.
  for (PaletteNode& item : leaves({"Pause", "Reset", "Entradas Salidas", "EndSub", "Sub",
                                   "Llamada a Sub", "InicioPrograma"}))
    instrucciones.push_back(std::move(item));

  // Built ahead of the other categories because it mixes a nested branch, "Edición", with plain
  // leaves.
  std::vector<PaletteNode> display = {
      node("Edición", -1, leaves({"InicioEdicion", "EnEdicion", "ValorEditado"}))};
  for (PaletteNode& item : leaves({"Beep", "Cls", "Input", "Print"}))
    display.push_back(std::move(item));

  std::vector<PaletteNode> funciones = {
      node("Temporizadores", kFunctionsImage,
           leaves({"ArrancaTimer", "ParaTimer", "TimerCumplido", "ValorContadorTimer"})),
      node("Reloj", kFunctionsImage,
           leaves({"GetAnio", "GetDia", "GetDiaSemana", "GetHora", "GetMes", "GetMinutos",
                   "GetSegundos", "SetAnio", "SetDia", "SetDiaSemana", "SetHora", "SetMes",
                   "SetMinutos", "SetSegundos"})),
      node("Matemáticas", kFunctionsImage, leaves({"ABS", "+", "-", "*", "/", "%", "<>"})),
      node(
          "Horario", kFunctionsImage,
          leaves({"EstaDentroDeHorario", "InputDias", "InputHoraIni", "InputHoraFin", "InputMinFin",
                  "InputMinIni", "Dias", "HoraIni", "HoraFin", "MinFin", "MinIni"})),
      node("Zurs", kFunctionsImage, leaves({"DesHabilitaZur", "EstadoZur", "HabilitaZur"})),
      node("Conversiones", kFunctionsImage,
           leaves({"TemperaturaDisplay", "Humedad", "Luminosidad", "TemperaturaKTY", "Tension",
                   "Intensidad"})),
      node("Display", kFunctionsImage, std::move(display)),
      node("EEPROM", kFunctionsImage, leaves({"Peek", "Poke"})),
      node("Clock", kFunctionsImage, leaves({"GetMilisegundos"})),
      node("Teléfono", kFunctionsImage, leaves({"EnviaSms"})),
      node("Histórico", kFunctionsImage, leaves({"Historico"})),
  };
  return {node("Instrucciones", kRootImage, std::move(instrucciones)),
          node("Funciones", kFunctionsImage, std::move(funciones))};
}

// Dialog names and the special texts are matched ignoring case; operators and library routines
// must match exactly. "If then" becomes "IF THEN" and yields the IfThen dialog with label "IF". A
// text that matches no rule, such as "Instrucciones" unless it is a routine name, gives an empty
// action.
PaletteAction paletteAction(std::string_view nodeText) {
  const std::string key = upper(nodeText);
  static const std::pair<const char*, DialogTemplate> kDialogs[] = {
      {"EXPRESION", {"EXPRESION", DialogItem::Expresion}},
      {"IF THEN", {"IF", DialogItem::IfThen}},
      {"IF THEN ELSE", {"IF", DialogItem::IfThenElse}},
      {"WHILE", {"EXPRESION", DialogItem::While}},
      {"FOR TO", {"FOR", DialogItem::ForTo}},
  };
  for (const auto& [name, dialog] : kDialogs)
    if (key == name) return {dialog, {}};
  const std::string text(nodeText);
  // The special texts come before the routine lookup, so a routine of the same name would not get
  // the plain "()" form. The node's own spelling is kept: "Print" inserts "Print (0,0,)".
  if (key == "PRINT") return {{}, text + " (0,0,)"};
  if (key == "ENVIASMS") return {{}, text + "(12345678,\"Mensaje\")"};
  if (key == "SUB") return {{}, "Sub Subrutina()"};
  if (key == "ENDSUB") return {{}, "EndSub"};
  // The spaces keep the word from running into the operands beside it.
  if (key == "AND") return {{}, " and "};
  if (key == "OR") return {{}, " or "};
  static const char* const kOperators[] = {"+", "-", "*", "/", "%", "<>"};
  for (const char* op : kOperators)
    if (nodeText == op) return {{}, text};
  // The final code generator's routine names, letter case included ("PEEK", "POKE").
  for (std::string_view rutina : compiler::RutinasLibreria)
    if (rutina == nodeText) return {{}, text + "()"};
  return {};
}

// With "i=1", ForTo gives "for i=1 to step", a line holding just the caret mark, and "next". While
// puts the mark before the condition instead, and Expresion has no mark at all.
std::string dialogTemplateText(DialogItem item, std::string_view expression) {
  const std::string e(expression);
  switch (item) {
    case DialogItem::Expresion:
      return e;
    case DialogItem::IfThen:
      return "if " + e + " then\r\n|\r\nendif";
    case DialogItem::IfThenElse:
      return "if " + e + " then\r\n|else\r\nendif";
    case DialogItem::While:
      return "while |" + e + "\r\nwend";
    case DialogItem::ForTo:
      return "for " + e + " to step\r\n|\r\nnext";
  }
  // Every enumerator returns inside the switch, so this is reached only by a value outside the
  // enum.
  return e;
}

// Operator signs map to a word, so "%" gives "resto"; other texts are their own page name, letter
// case included.
std::string helpTopic(std::string_view nodeText) {
  static const std::pair<const char*, const char*> kOperatorPages[] = {
      {"+", "suma"}, {"-", "resta"}, {"*", "mult"},
      {"/", "div"},  {"%", "resto"}, {"<>", "distinto"}};
  for (const auto& [op, page] : kOperatorPages)
    if (nodeText == op) return page;
  return std::string(nodeText);
}

}  // namespace veltra::shell
