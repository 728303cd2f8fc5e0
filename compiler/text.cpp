/*
 * Byte-by-byte helpers for the compiler's single-byte text; case changes touch only a to z,
 * whatever the locale.
 */
#include "compiler/text.h"

#include <limits>

#include "util/text_encoding.h"

namespace veltra::compiler {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

bool equalsUpper(std::string_view text, std::string_view upperText) {
  if (text.size() != upperText.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch != upperText[i]) return false;
  }
  return true;
}

std::string cut(std::string_view text, size_t max) {
  return std::string(text.substr(0, max));
}

std::string sb(std::string_view utf8) {
  return util::utf8ToCp1252(utf8);
}

bool isBlank(std::string_view text) {
  for (char ch : text) {
    // Without the cast, bytes above 127 would be negative where char is signed and pass as blank.
    if (static_cast<unsigned char>(ch) > ' ') return false;
  }
  return true;
}

int64_t digitsValue(std::string_view digits) {
  // Low enough that a value still in the loop can take another digit without overflow.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 10 - 10;
  int64_t value = 0;
  for (char ch : digits) {
    // Stops at the first non-digit: "12A3" gives 12, an empty text 0.
    if (ch < '0' || ch > '9') break;
    value = value * 10 + (ch - '0');
    if (value > kMax) return kMax;
  }
  return value;
}

}  // namespace veltra::compiler
