#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/operand.h"
#include "compiler/result.h"

namespace veltra::compiler {

// ListaMensajes and the parse-abort request: what the scanner, the symbol table and the
// semantic actions tell during a parse. A check's message is told only while no other
// is pending in the same action, so an action tells its first failing check alone.
class Mensajes {
 public:
  std::vector<std::string> ListaMensajes;
  bool abortRequest = false;

  // "Línea: " + the line of the token it stands at, then the text; raises the abort
  // request.
  void Report(Lugar donde, std::string_view text);
  // The text alone; raises the abort request.
  void ReportSinLinea(Lugar donde, std::string_view text);
  // Where a report written into the list by its teller (the syntax error's) stands.
  void note(Diagnostico diagnostico) { pendientes_.push_back(std::move(diagnostico)); }

  // The errors told since the last call: the lines reach the panes now.
  std::vector<Diagnostico> publish();
  void clear();

 private:
  std::vector<Diagnostico> pendientes_;
};

}  // namespace veltra::compiler
