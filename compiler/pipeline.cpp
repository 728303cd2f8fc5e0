// The compile command: resets, loads the symbols, parses, routes the messages to the
// panes and writes the intermediate listing.
#include <chrono>
#include <ctime>
#include <string>

#include "compiler/compiler.h"
#include "compiler/text.h"
#include "util/text_encoding.h"

namespace veltra::compiler {

namespace {

std::string horaLocal() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Lines as a text box splits them: at CR LF, LF or CR.
template <typename Fn>
void forEachLine(std::string_view text, bool keepTrailingEmpty, Fn take) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    take(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size() || keepTrailingEmpty) take(text.substr(start));
}

std::vector<std::string> splitLines(std::string_view text, bool keepTrailingEmpty) {
  std::vector<std::string> lines;
  forEachLine(text, keepTrailingEmpty, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// A message line goes to "Parser" when it is a trace line, else to "Compilador" unless
// it is blank.
void route(const std::vector<std::string>& mensajes, std::vector<std::string>& compilador,
           std::vector<std::string>& parser) {
  parser.reserve(parser.size() + mensajes.size());
  for (const std::string& mensaje : mensajes) {
    forEachLine(mensaje, true, [&](std::string_view line) {
      if (line.find("-->") != std::string_view::npos) {
        parser.emplace_back(line);
      } else if (!isBlank(line)) {
        compilador.emplace_back(line);
      }
    });
  }
}

}  // namespace

Compiler::Compiler(util::UserInterface& ui)
    : hora(horaLocal), scanner(ListaMensajes, ui), ui_(ui) {}

void Compiler::modal(std::string_view text) {
  ui_.showMessage(util::cp1252ToUtf8(text));
}

std::string Compiler::stageLine(std::string_view text) const {
  return hora() + std::string(text);
}

std::string textoDelEditor(std::string_view text) {
  std::vector<std::string> lines = splitLines(text, false);
  if (!lines.empty() && !isBlank(lines.back())) lines.emplace_back();
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

void Compiler::reiniciar(std::string source) {
  // About one intermediate instruction per 6 source bytes in real programs.
  const size_t expected = source.size() / 6;
  scanner.setSource(std::move(source));
  scanner.reset();
  ContadorEtiquetas = 0;
  TablaSimbolos.clear();
  FaseDeclaracion = 0;
  AmbitoActual = 1;
  TablaAmbitos[1] = "MAIN";
  ListaIntermedia.clear();
  ListaIntermedia.reserve(expected);
  ListaFinal.clear();
  abortRequest = false;
}

void Compiler::ListarIntermedio() {
  CodigoIntermedio = listarIntermedio(ListaIntermedia);
}

bool Compiler::Compilar(const project::ProjectModel& model, std::string_view source) {
  ui_.processEvents();
  Compilador.clear();
  Parser.clear();
  CodigoIntermedio.clear();
  CodigoFinal.clear();
  Compilador.push_back(stageLine(" ...Compilando..."));
  ui_.processEvents();

  reiniciar(textoDelEditor(source));
  CargarSimbolosProyecto(model);
  RegistrarRutinas();
  FalloCompilacion = false;

  if (Parse() != 0) {
    Compilador.clear();
    route(ListaMensajes, Compilador, Parser);
    Compilador.emplace_back("====================");
    Compilador.push_back(hora() + "      Fallo");
    return false;
  }
  route(ListaMensajes, Compilador, Parser);
  if (FalloCompilacion) return false;
  Compilador.push_back(stageLine(" Sintaxis Comprobada"));
  ListarIntermedio();
  return true;
}

}  // namespace veltra::compiler
