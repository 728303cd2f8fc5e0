/*
 * Builds the intermediate listing one line per instruction, reusing a single LineText buffer, and
 * changes the list itself on the way.
 */
#include "compiler/intermediate_code.h"

#include "compiler/line_text.h"

namespace veltra::compiler {

void listarIntermedio(std::vector<TCodigoIntermedio>& lista, std::vector<std::string>* lines,
                      LineRecycler& lineas) {
  if (lines == nullptr) {
    for (TCodigoIntermedio& codigo : lista) {
      // Needed without a pane too: the list must come out the same whether or not it is shown.
      if (codigo.Codigo >= kPrimerPseudo) codigo.Operando.Linea = 0;
    }
    return;
  }
  lines->reserve(lines->size() + lista.size());
  LineText text;
  for (TCodigoIntermedio& codigo : lista) {
    text.clear();
    if (codigo.Codigo >= kPrimerPseudo) {
      codigo.Operando.Linea = 0;
      text.put("Linea 0 ");
    } else {
      // Codes 29 to 99 have no table entry, so they get an empty mnemonic.
      const std::string_view mnemonico =
          codigo.Codigo < kMnemonicos.size() ? kMnemonicos[codigo.Codigo] : std::string_view();
      text.put("Linea ").number(codigo.Operando.Linea).put(" ").put(mnemonico).put(" ");
    }
    text.put(codigo.Operando.Nombre).addTo(*lines, lineas);
  }
}

}  // namespace veltra::compiler
