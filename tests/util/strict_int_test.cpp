/*
 * Pins down which texts parseStrictInt accepts, with a table of texts and expected values, and
 * that intOr falls back on a refused text alone.
 */
#include "util/strict_int.h"

#include <gtest/gtest.h>

namespace veltra::util {
namespace {

TEST(StrictInt, AcceptsWholeIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // The limits are tried from both sides: 2147483647 and -2147483648 pass, 2147483648 does not.
  // Leading blanks pass and a trailing one does not.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+7", 7},
      {"  12", 12},
      {"$1F", 31},
      {"0x1f", 31},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"abc", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"3,5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseStrictInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(StrictInt, FallbackOnlyForNonIntegers) {
  EXPECT_EQ(intOr("x", 1), 1);
  EXPECT_EQ(intOr("0", 1), 0);
}

}  // namespace
}  // namespace veltra::util
