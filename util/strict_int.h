#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltra::util {

// The strict integer conversion the settings and project texts go through:
// optional leading blanks, an optional sign, then decimal digits or a hexadecimal
// number written "$1F" or "0x1F"; nothing may follow, and the value must fit 32 bits.
std::optional<int32_t> parseStrictInt(std::string_view text);

// parseStrictInt with a fallback for texts that are not integers.
int32_t intOr(std::string_view text, int32_t fallback);

}  // namespace veltra::util
