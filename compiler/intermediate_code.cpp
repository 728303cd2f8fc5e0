#include "compiler/intermediate_code.h"

#include <charconv>
#include <cstring>

namespace veltra::compiler {

void listarIntermedio(std::vector<TCodigoIntermedio>& lista, std::vector<std::string>& lines,
                      LineRecycler& lineas) {
  lines.reserve(lines.size() + lista.size());
  for (TCodigoIntermedio& codigo : lista) {
    // "Linea N MNEMONICO " has a bounded length, so it is built on the stack; a line
    // with a long name continues in a string.
    char text[64] = "Linea 0 ";
    char* end = text + 8;
    if (codigo.Codigo >= kPrimerPseudo) {
      codigo.Operando.Linea = 0;
    } else {
      const std::string_view mnemonico =
          codigo.Codigo < kMnemonicos.size() ? kMnemonicos[codigo.Codigo] : std::string_view("");
      end = std::to_chars(text + 6, text + 17, codigo.Operando.Linea).ptr;
      *end++ = ' ';
      std::memcpy(end, mnemonico.data(), mnemonico.size());
      end += mnemonico.size();
      *end++ = ' ';
    }
    const std::string& nombre = codigo.Operando.Nombre;
    const auto head = static_cast<size_t>(end - text);
    if (nombre.size() <= sizeof text - head) {
      std::memcpy(end, nombre.data(), nombre.size());
      lineas.add(lines, std::string_view(text, head + nombre.size()));
    } else {
      std::string& line = lines.emplace_back(lineas.take());
      line.append(text, head).append(nombre);
    }
  }
}

}  // namespace veltra::compiler
