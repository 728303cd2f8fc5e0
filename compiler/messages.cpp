#include "compiler/messages.h"

#include <utility>

#include "compiler/text.h"

namespace veltra::compiler {

void Mensajes::Report(const TOperando& donde, std::string_view text) {
  if (abortRequest) return;
  ListaMensajes.push_back(sb("Línea: ") + std::to_string(donde.Linea));
  ReportSinLinea(donde, text);
}

void Mensajes::ReportSinLinea(const TOperando& donde, std::string_view text) {
  if (abortRequest) return;
  ListaMensajes.emplace_back(text);
  pendientes_.push_back({donde.Linea, donde.Columna, std::string(text)});
  abortRequest = true;
}

std::vector<Diagnostico> Mensajes::publish() {
  return std::exchange(pendientes_, {});
}

void Mensajes::clear() {
  ListaMensajes.clear();
  pendientes_.clear();
  abortRequest = false;
}

}  // namespace veltra::compiler
