/*
 * Keeps each error twice, as pane text and as a positioned diagnostic; the first report raises
 * abortRequest, which silences later ones until it is lowered.
 */
#include "compiler/messages.h"

#include <utility>

#include "compiler/text.h"

namespace veltra::compiler {

void Mensajes::Report(Lugar donde, std::string_view text) {
  if (abortRequest) return;
  ListaMensajes.push_back(sb("Línea: ") + std::to_string(donde.linea));
  // Raises the flag, so the line heading has to go in first.
  ReportSinLinea(donde, text);
}

void Mensajes::ReportSinLinea(Lugar donde, std::string_view text) {
  if (abortRequest) return;
  ListaMensajes.emplace_back(text);
  pendientes_.push_back({donde.linea, donde.columna, std::string(text)});
  abortRequest = true;
}

std::vector<Diagnostico> Mensajes::publish() {
  // Leaves abortRequest raised; clear() lowers it.
  return std::exchange(pendientes_, {});
}

void Mensajes::clear() {
  ListaMensajes.clear();
  pendientes_.clear();
  abortRequest = false;
}

}  // namespace veltra::compiler
