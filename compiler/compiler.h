#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/final_code.h"
#include "compiler/intermediate_code.h"
#include "compiler/line_recycler.h"
#include "compiler/operand.h"
#include "compiler/program_image.h"
#include "compiler/scanner.h"
#include "compiler/symbol_table.h"
#include "project/project_model.h"
#include "util/user_interface.h"

namespace veltra::compiler {

// The state of one compiler and its stages. A compilation resets it (except the listing
// state and the argument memory, which live as long as the object), so the IDE and the
// CLI each own one and tests make as many as they like. Texts are single-byte
// (Windows-1252): the source's bytes and the compiler's own texts alike.
// The editor's text as the compile command takes it: every line ends with CR LF, and a
// last line that is not blank gets an empty line after it.
std::string textoDelEditor(std::string_view text);

// An error as editors and scripts take it: where it stands in the source (line 0: nowhere
// in it) and its text.
struct Diagnostico {
  int32_t linea = 0;
  int32_t columna = 0;
  std::string texto;
};

class Compiler {
 public:
  static constexpr int kAmbitos = 50;

  explicit Compiler(util::UserInterface& ui);
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;

  // The compile command up to the intermediate listing. The source is the editor's text;
  // true when it parsed and no stage failed. Fatal scanner errors leave as ScannerError.
  bool Compilar(const project::ProjectModel& model, std::string_view source);

  // The whole compile command: Compilar, final code, the image written into the given
  // buffer and the summary. True when the summary was written.
  bool CompilarPrograma(const project::ProjectModel& model, std::string_view source,
                        const AjustesImagen& ajustes, ImagenPrograma& imagen);

  // Output panes, a line per entry.
  std::vector<std::string> Compilador;
  std::vector<std::string> Parser;
  std::vector<std::string> CodigoIntermedio;
  std::vector<std::string> CodigoFinal;

  // Clock text that starts every stage line.
  std::function<std::string()> hora;

  // The errors of the last compilation that the panes or a message showed, in order.
  std::vector<Diagnostico> Diagnosticos;

  // --- State of a compilation ---
  std::vector<std::string> ListaMensajes;
  bool FalloCompilacion = false;
  SymbolTable TablaSimbolos;
  std::array<std::string, kAmbitos + 1> TablaAmbitos;  // entries 1..50
  int AmbitoActual = 1;
  int ContadorEtiquetas = 0;
  int FaseDeclaracion = 0;
  std::vector<TCodigoIntermedio> ListaIntermedia;
  std::vector<TCodigoFinal> ListaFinal;  // position k is element k - 1
  std::vector<TSaltos> ListaSaltos;
  std::vector<std::string> Memo1;  // the image's data listing
  int32_t InicioInstrucciones = 0;
  bool abortRequest = false;
  std::string argumentoAnterior;  // argument memory: never cleared
  std::string ultimoArgumento;
  Scanner scanner;
  int lineaTrazada = 0;  // scanner line of the last trace; survives compilations

  // --- Stages ---
  // Stores the source and resets the scanner, the counters, the tables and the lists.
  void reiniciar(std::string source);
  void CargarSimbolosProyecto(const project::ProjectModel& model);
  void RegistrarRutinas();
  // 0 when the whole input was accepted, 1 otherwise.
  int Parse();
  void ListarIntermedio();
  void ListarSimbolos();
  // Builds ListaFinal and writes the "Código Final" pane; a failure leaves its message
  // in Compilador and sets FalloCompilacion.
  void GenerarCodigoFinal(const project::ProjectModel& model);
  void ListarInstrucciones();
  // The image stage; false (message in Compilador, FalloCompilacion, empty image) when the
  // image would reach the end of the program area.
  bool BtnGeneraCodigosHexaClick(const project::ProjectModel& model, const AjustesImagen& ajustes,
                                 ImagenPrograma& imagen);

  // --- Symbol table operations ---
  void Insert(TOperando record, uint8_t bloque, uint8_t offset);
  void AddParameter(const TOperando& record);
  // Lookups of the name of an operand, which also tells where a failure stands.
  int32_t tipoDe(const TOperando& nombre);
  int32_t claseDe(const TOperando& nombre);
  // Both at once with one lookup; a missing or invalid name is reported with tipoDe's
  // message when tipoPrimero, else with claseDe's, and gives 0 for both.
  struct ClaseYTipo {
    int32_t clase = 0;
    int32_t tipo = 0;
  };
  ClaseYTipo claseYTipo(const TOperando& nombre, bool tipoPrimero);
  std::string valorConstante(const TOperando& nombre);
  std::optional<int> buscarRutina(std::string_view nombre) const;

  // --- Building blocks of the semantic actions ---
  void Emit(uint8_t codigo, TOperando operando);
  // A "--> " line of the "Parser" pane, from its pieces; traceAt starts it with "linea N ".
  void Trace(std::initializer_list<std::string_view> parts);
  void traceAt(const TOperando& operando, std::initializer_list<std::string_view> parts);
  // A check's message about the operand's token: with its "Línea: N" line, or without.
  void Report(const TOperando& donde, std::string_view text);
  void ReportSinLinea(const TOperando& donde, std::string_view text);
  void syntaxError(std::string_view message);
  void modal(std::string_view text);
  // A modal message that fails the compilation.
  void modalFailure(std::string_view text, const TOperando& donde = {});

  // --- Semantic steps, one per grammar construct ---
  TOperando declareVariable(TOperando id, int32_t tipo);
  TOperando declareArray(TOperando id, const TOperando& longitud, int32_t tipo);
  void checkDeclarationOrder(const TOperando& declaracion);
  TOperando integerLiteral(TOperando literal);
  TOperando realLiteral(TOperando literal);
  TOperando nameOperand(TOperando referencia);
  TOperando stringConstant(TOperando cadena);
  TOperando variableReference(TOperando id, bool indexed);
  void arithmetic(const TOperando& operador, uint8_t codigo, std::string_view simbolo);
  void comparison(const TOperando& relop);
  void assignment(const TOperando& destino);

  void ifMark(TOperando& ifToken);
  void thenMark(const TOperando& ifToken, const TOperando& condicion);
  void elseMark(const TOperando& ifToken);
  void endIf(const TOperando& ifToken, const TOperando& endifToken);
  void whileMark(TOperando& whileToken);
  void doWhileMark(const TOperando& whileToken);
  void wend(const TOperando& whileToken, const TOperando& wendToken);
  void forMark(TOperando& forToken);
  void toMark(const TOperando& forToken);
  void stepMark(const TOperando& forToken);
  void stepVariable(TOperando referencia);
  void next(const TOperando& forToken);

  void subStart(TOperando nombre);
  void parameter(TOperando id, int32_t tipo);
  void subEnd(const TOperando& nombre, const TOperando& endsubToken);
  void returnInteger(const TOperando& returnToken, TOperando literal);
  void returnReal(const TOperando& returnToken, TOperando literal);
  void returnVariable(const TOperando& returnToken, TOperando id);
  void returnNothing(TOperando token);

  enum class Argumento { Entero, Real, Nombre };
  TOperando callArgument(TOperando argumento, Argumento clase);
  TOperando countFirst(TOperando lista);
  TOperando countNext(TOperando lista);
  // Checks and emits a call; false when a check failed.
  bool call(const TOperando& nombre, const TOperando& argumentos);
  void popResult(const TOperando& nombre);

  void print(const TOperando& printToken, const TOperando& x, const TOperando& y,
             const TOperando& items);
  void enviaSmsNumber(const TOperando& token, const TOperando& numero, const TOperando& items);
  void enviaSmsVariable(const TOperando& token, const TOperando& referencia,
                        const TOperando& items);

 private:
  void emitLabelled(uint8_t codigo, TOperando operando, std::string_view prefijo);
  void newLabel(TOperando& keyword);
  void labelStep(uint8_t codigo, const TOperando& construct, std::string_view prefijo,
                 const TOperando& lineOf, std::string_view traceWord = {});
  std::optional<int32_t> parameterType(std::string_view nombre) const;
  const TOperando* valueEntry(const TOperando& nombre, std::string_view undeclared,
                              std::string_view invalid, std::string_view invalidEnd);
  TOperando literalOperand(TOperando literal, int32_t tipo, std::string_view tracePrefix);
  TOperando namedValue(TOperando referencia, bool argument);
  std::string stageLine(std::string_view text) const;
  void pushTrace(std::string_view head, std::initializer_list<std::string_view> parts);
  // Empties the panes and the message list, keeping their lines' buffers for this run.
  void reclaimPanes();

  LineRecycler lineas_;
  // Diagnostics of ListaMensajes lines, published when the lines reach the panes.
  std::vector<Diagnostico> pendientes_;
  // Where an error at the end of the input stands: the source's last line, past its text.
  Diagnostico finFuente_;

  util::UserInterface& ui_;
};

}  // namespace veltra::compiler
