#include "compiler/intermediate_code.h"

namespace veltra::compiler {

std::vector<std::string> listarIntermedio(std::vector<TCodigoIntermedio>& lista) {
  std::vector<std::string> lines;
  lines.reserve(lista.size());
  for (TCodigoIntermedio& codigo : lista) {
    std::string line;
    line.reserve(24 + codigo.Operando.Nombre.size());
    if (codigo.Codigo >= kPrimerPseudo) {
      codigo.Operando.Linea = 0;
      line.append("Linea 0 ");
    } else {
      const std::string_view mnemonico =
          codigo.Codigo < kMnemonicos.size() ? kMnemonicos[codigo.Codigo] : std::string_view{};
      line.append("Linea ").append(std::to_string(codigo.Operando.Linea)).append(" ");
      line.append(mnemonico).append(" ");
    }
    line.append(codigo.Operando.Nombre);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace veltra::compiler
