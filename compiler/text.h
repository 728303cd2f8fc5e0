#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltra::compiler {

// ASCII upper case: identifiers are ASCII, other bytes stay as they are.
std::string upper(std::string_view text);

// Whether upper(text) == upperText, without building the upper-case copy.
bool equalsUpper(std::string_view text, std::string_view upperText);

// The first max characters.
std::string cut(std::string_view text, size_t max);

// A fixed UTF-8 text of the compiler as the single-byte text it works in.
std::string sb(std::string_view utf8);

bool isBlank(std::string_view text);

// Digits as a non-negative number, saturating instead of overflowing.
int64_t digitsValue(std::string_view digits);

}  // namespace veltra::compiler
