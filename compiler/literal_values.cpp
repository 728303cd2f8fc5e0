/*
 * Converts literal texts to numbers and back with from_chars and to_chars, so the locale plays no
 * part. The three parsers share one template that accepts a text only as a whole. In the other
 * direction, formatReal picks integer, fixed or exponent form and strips the padding zeros.
 */
#include "compiler/literal_values.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace veltra::compiler {

namespace {

template <typename T>
T parseWhole(std::string_view text, const char* what) {
  T value{};
  const char* end = text.data() + text.size();
  const char* begin = text.data();
  // from_chars takes a leading minus but rejects a plus, so the plus is stepped over here.
  if (!text.empty() && text.front() == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // ptr short of end means trailing characters, as in "12a"; ec also reports a number too large
  // for T.
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid " + what);
  }
  return value;
}

std::string withoutTrailingZeros(std::string digits) {
  // With exponent 14 the fixed form has no decimals and no point, and its zeros count:
  // "100000000000000" must not shrink to "1".
  if (digits.find('.') == std::string::npos) return digits;
  while (digits.back() == '0') digits.pop_back();
  // "2.000" has become "2." by now.
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

}  // namespace

int64_t parseInt64Literal(std::string_view text) {
  return parseWhole<int64_t>(text, "integer value");
}

int32_t parseInt32Literal(std::string_view text) {
  return parseWhole<int32_t>(text, "integer value");
}

double parseRealLiteral(std::string_view text) {
  return parseWhole<double>(text, "floating point value");
}

int32_t singleBits(double value) {
  return std::bit_cast<int32_t>(static_cast<float>(value));
}

float singleFromBits(int32_t bits) {
  return std::bit_cast<float>(bits);
}

std::string formatReal(double value) {
  // Negative zero compares equal too, so it loses its sign.
  if (value == 0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Whole numbers below 1E15 have at most 15 digits, so they list exactly as integers;
  // this skips the slow precision formatting for the common constants.
  if (std::abs(value) < 1e15 && value == std::trunc(value)) {
    char digits[24];
    return std::string(
        digits, std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value)).ptr);
  }
  // to_chars writes exactly what printf's %.14e and %.*f would, without the locale.
  char text[64];
  // The exponent is read after rounding to 15 digits, so a value that rounds up to the next power
  // of ten is classed by the result: 999999999999999.875 gives exponent 15 and lists as "1E15".
  char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
  const std::string_view scientific(text, static_cast<size_t>(end - text));
  const size_t e = scientific.find('e');
  const std::string_view exponentText = scientific.substr(e + 1);
  int exponent = 0;
  std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                  exponentText.data() + exponentText.size(), exponent);
  if (exponent < -5 || exponent >= 15) {
    return withoutTrailingZeros(std::string(scientific.substr(0, e))) + "E" +
           std::to_string(exponent);
  }
  // 14 - exponent decimals keep 15 significant digits: 1234.5 has exponent 3, so 11 decimals, and
  // is then stripped back to "1234.5".
  end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 14 - exponent).ptr;
  return withoutTrailingZeros(std::string(text, end));
}

}  // namespace veltra::compiler
