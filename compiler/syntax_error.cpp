// The three-line report of a syntax error: the message with its position, the source
// line, and a caret under the column.
#include <string>

#include "compiler/parser.h"

namespace veltra::compiler {

void Parser::syntaxError(std::string_view message) {
  const std::string& source = scanner_.source();
  const int64_t size = static_cast<int64_t>(source.size());
  // Character at 1-based position p; outside the text there is none.
  auto at = [&](int64_t p) {
    return p >= 1 && p <= size ? source[static_cast<size_t>(p - 1)] : '\0';
  };

  const int64_t n = scanner_.consumed();
  int64_t c = n;
  while (c > 0 && at(c - 1) != '\r') --c;
  const int64_t column = n - c;

  // The offending token is the look-ahead, the last one scanned.
  Diagnostico d =
      scanner_.atEnd() ? fin_ : Diagnostico{scanner_.tokenLine(), scanner_.tokenColumn(), {}};
  d.texto = message;
  mensajes_.note(std::move(d));

  std::vector<std::string>& ListaMensajes = mensajes_.ListaMensajes;
  ListaMensajes.push_back(std::string(message) + ": character  " + std::to_string(n) + " linea " +
                          std::to_string(scanner_.lines() + 1) + " char " + std::to_string(column));
  std::string text;
  for (int64_t p = c + 1; p <= size && at(p) != '\r' && at(p) != '\0'; ++p) text += at(p);
  ListaMensajes.push_back(text + " ");
  ListaMensajes.push_back(column > 0 ? std::string(static_cast<size_t>(column - 1), ' ') + "^"
                                     : std::string());
}

}  // namespace veltra::compiler
