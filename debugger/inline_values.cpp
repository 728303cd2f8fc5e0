/*
 * Builds the text shown beside source lines by matching each watched row's address with the global
 * STORE instructions that write to it. Rows without a numeric block and offset are skipped.
 */
#include "debugger/inline_values.h"

#include <set>

#include "compiler/intermediate_code.h"
#include "debugger/watch_csv.h"
#include "util/strict_int.h"
#include "util/text_encoding.h"

namespace veltra::debugger {

std::map<int, std::string> ValoresEnLineas(const std::vector<compiler::TCodigoFinal>& lista,
                                           const project::ProjectModel& model) {
  std::map<int, std::string> textos;
  for (const project::WatchRow* row : FilasVigiladas(model)) {
    const std::optional<int32_t> bloque = util::parseStrictInt(row->bloque);
    const std::optional<int32_t> offset = util::parseStrictInt(row->offset);
    if (!bloque || !offset) continue;
    // A set, so a line that stores the variable twice shows it once.
    std::set<int> lineas;
    for (const compiler::TCodigoFinal& i : lista) {
      if (i.Codigo == compiler::op::STORE && i.Modo == compiler::kModoGlobal &&
          i.Bloque == static_cast<uint8_t>(*bloque) && i.Offset == static_cast<uint8_t>(*offset)) {
        if (i.Linea > 0) lineas.insert(i.Linea);
      }
    }
    const std::string texto = util::cp1252ToUtf8(row->nombre) + " = " + row->valor;
    for (const int linea : lineas) {
      std::string& t = textos[linea];
      // Two variables on one line join in watch order, as in "A = 1   B = 2".
      t += t.empty() ? texto : "   " + texto;
    }
  }
  return textos;
}

}  // namespace veltra::debugger
