/*
 * Turns engine messages into console text without the IDE's hints. TextoConsola cuts the text at
 * its line breaks and keeps the pieces that EsAyudaDelIde does not recognise.
 */
#include "cli/console_text.h"

#include <array>

namespace veltra::cli {

namespace {

// The IDE's hints as its messages and the "Compilador" pane carry them.
constexpr std::array<std::string_view, 3> kAyudas = {
    "F9 en la pantalla principal",
    "F10 para conectar",
    "Puede transferir al programa al regulador mediante el menú Programa->Transferir o bien "
    "mediante la Tecla F10",
};

}  // namespace

bool EsAyudaDelIde(std::string_view line) {
  for (std::string_view hint : kAyudas) {
    // The whole line must match; a hint inside a longer line stays.
    if (line == hint) return true;
  }
  return false;
}

std::string TextoConsola(std::string_view text) {
  std::string result;
  bool first = true;
  for (size_t start = 0;;) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (!EsAyudaDelIde(line)) {
      if (!first) result += '\n';
      result += line;
      first = false;
    }
    if (end == text.size()) break;
    // One break is "\r\n", "\n\r", "\r" or "\n".
    start = end + 1;
    // Only a different second character belongs to the same break, so "a\n\nb" and "a\r\n\r\nb"
    // both keep their blank line.
    if (start < text.size() && text[start] != text[end] &&
        (text[start] == '\r' || text[start] == '\n')) {
      ++start;
    }
  }
  while (!result.empty() && result.back() == '\n') result.pop_back();
  return result;
}

}  // namespace veltra::cli
