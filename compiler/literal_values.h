#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veltra::compiler {

// Literal texts read as numbers; a text that is not one raises the run-time conversion
// error (std::invalid_argument) that ends the compile command.
int64_t parseInt64Literal(std::string_view text);
int32_t parseInt32Literal(std::string_view text);
double parseRealLiteral(std::string_view text);

// The IEEE-754 single-precision bits of a value rounded to single precision.
int32_t singleBits(double value);
float singleFromBits(int32_t bits);

// A real in general format: at most 15 significant digits, "." as separator, exponent
// form only outside 1E-5 .. 1E15 (written like "1.5E20", "1E-6").
std::string formatReal(double value);

}  // namespace veltra::compiler
