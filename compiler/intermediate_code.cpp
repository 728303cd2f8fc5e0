#include "compiler/intermediate_code.h"

#include <charconv>
#include <cstring>

namespace veltra::compiler {

std::vector<std::string> listarIntermedio(std::vector<TCodigoIntermedio>& lista) {
  std::vector<std::string> lines;
  lines.reserve(lista.size());
  for (TCodigoIntermedio& codigo : lista) {
    // "Linea N MNEMONICO " has a bounded length, so it is built on the stack and joined
    // to the name once: one allocation a line, none when it fits a string's own buffer.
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
      lines.emplace_back(text, head + nombre.size());
    } else {
      std::string& line = lines.emplace_back();
      line.reserve(head + nombre.size());
      line.append(text, head).append(nombre);
    }
  }
  return lines;
}

}  // namespace veltra::compiler
