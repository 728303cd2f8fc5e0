#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "compiler/final_code.h"
#include "compiler/line_recycler.h"
#include "compiler/messages.h"
#include "compiler/parser.h"
#include "compiler/program_image.h"
#include "compiler/result.h"
#include "compiler/scanner.h"
#include "compiler/symbols.h"
#include "project/project_model.h"
#include "util/user_interface.h"

namespace veltra::compiler {

// The editor's text as the compile command takes it: every line ends with CR LF, and a
// last line that is not blank gets an empty line after it.
std::string textoDelEditor(std::string_view text);

// The compile command: it runs the stages in order (scanner and parser with the symbols,
// the intermediate listing, final code, the image) and routes their messages to the panes
// of its result. Texts are single-byte (Windows-1252): the source's bytes and the
// compiler's own texts alike. The IDE and the CLI each keep one compiler and compile again
// and again on it; tests make as many as they like.
class Compiler {
 public:
  explicit Compiler(util::UserInterface& ui);
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;

  // The whole compile command: Compilar, final code, the image written into the given
  // buffer and the summary. True when the summary was written. Fatal scanner errors leave
  // as ScannerError, an unconvertible literal as std::invalid_argument.
  bool CompilarPrograma(const project::ProjectModel& model, std::string_view source,
                        const AjustesImagen& ajustes, ImagenPrograma& imagen);

  // Its stages. Compilar runs up to the intermediate listing: true when the source parsed
  // and nothing failed.
  bool Compilar(const project::ProjectModel& model, std::string_view source);
  // Builds ListaFinal and writes the "Código Final" pane; a failure leaves its message in
  // "Compilador" and fails the compilation.
  void GenerarCodigoFinal(const project::ProjectModel& model);
  // The image stage; false (message in "Compilador", failure, empty image) when the image
  // would reach the end of the program area.
  bool BtnGeneraCodigosHexaClick(const project::ProjectModel& model, const AjustesImagen& ajustes,
                                 ImagenPrograma& imagen);

  const Resultado& resultado() const { return resultado_; }

  // Frees the lists of the last compilation (the main window closing).
  void liberar();

  // Clock text that starts every stage line.
  std::function<std::string()> hora;
  Listings listings;

  // The stages' own state, for tests and tools.
  Parser& parser() { return parser_; }
  const Parser& parser() const { return parser_; }
  Symbols& symbols() { return symbols_; }
  const Symbols& symbols() const { return symbols_; }
  Mensajes& mensajes() { return mensajes_; }
  const CodeGenerator& generador() const { return generador_; }

 private:
  std::string stageLine(std::string_view text) const;
  // Empties the panes and the message list, keeping their lines' buffers for this run.
  void reclaimPanes();

  util::UserInterface& ui_;
  Resultado resultado_;
  LineRecycler lineas_;
  Mensajes mensajes_;
  Scanner scanner_;
  Symbols symbols_;
  Parser parser_;
  CodeGenerator generador_;
};

}  // namespace veltra::compiler
