#include "compiler/intermediate_code.h"

namespace veltra::compiler {

std::vector<std::string> listarIntermedio(std::vector<TCodigoIntermedio>& lista) {
  std::vector<std::string> lines;
  lines.reserve(lista.size());
  for (TCodigoIntermedio& codigo : lista) {
    if (codigo.Codigo >= kPrimerPseudo) {
      codigo.Operando.Linea = 0;
      lines.push_back("Linea 0 " + codigo.Operando.Nombre);
    } else {
      const std::string_view mnemonico =
          codigo.Codigo < kMnemonicos.size() ? kMnemonicos[codigo.Codigo] : std::string_view{};
      lines.push_back("Linea " + std::to_string(codigo.Operando.Linea) + " " +
                      std::string(mnemonico) + " " + codigo.Operando.Nombre);
    }
  }
  return lines;
}

}  // namespace veltra::compiler
