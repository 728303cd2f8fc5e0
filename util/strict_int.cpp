/*
 * Parses a text strictly as a 32-bit integer in one pass: blanks, sign, base prefix, then digits
 * up to the end of the text.
 */
#include "util/strict_int.h"

namespace veltra::util {

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> parseStrictInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses texts that end before any digit, such as "-" or "0x".
  if (i == text.size()) return std::nullopt;

  // Accumulate as a magnitude so that -2147483648 is accepted.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int d = digitValue(text[i]);
    if (d < 0 || d >= base) return std::nullopt;
    magnitude = magnitude * base + d;
    // Checking after each digit keeps the magnitude within 2^31, so the next multiplication cannot
    // overflow 64 bits. "-$10" reaches 16 and returns -16.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int32_t intOr(std::string_view text, int32_t fallback) {
  return parseStrictInt(text).value_or(fallback);
}

}  // namespace veltra::util
