/*
 * Checks how literals are converted from text and how single-precision values are turned back into
 * text for listings.
 */
#include "compiler/literal_values.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace veltra::compiler {
namespace {

TEST(LiteralValues, SingleValuesListInGeneralFormatWith15Digits) {
  struct Case {
    double value;
    const char* text;
  };
  // The values are doubles narrowed to single by the round trip through bits, so 0.1 shows its
  // single-precision error. 1e15 still fits 15 digits, while 1e16 needs an exponent.
  const Case cases[] = {
      {0.1, "0.100000001490116"},
      {1.5, "1.5"},
      {5, "5"},
      {-2.25, "-2.25"},
      {0, "0"},
      {100000, "100000"},
      {1e20, "1.00000002004088E20"},
      {1e15, "999999986991104"},
      {1e16, "1.00000002725642E16"},
      {1e-6, "9.99999997475243E-7"},
      {0.00001, "9.99999974737875E-6"},
      {123456.7, "123456.703125"},
      {-7, "-7"},
      {-123456789, "-123456792"},
      {99999999999999.0, "100000000376832"},
  };
  // 1e39 is above the largest single, about 3.4E38, and becomes infinity.
  EXPECT_EQ(formatReal(singleFromBits(singleBits(1e39))), "INF");
  EXPECT_EQ(formatReal(singleFromBits(singleBits(-1e39))), "-INF");
  for (const Case& c : cases) {
    EXPECT_EQ(formatReal(singleFromBits(singleBits(c.value))), c.text) << c.value;
  }
}

TEST(LiteralValues, IntegerTextsOutsideTheirRangeAreConversionErrors) {
  // This is 2^32 + 5, which would come out as 5 if cut to 32 bits.
  EXPECT_EQ(parseInt64Literal("4294967301"), 4294967301LL);
  EXPECT_EQ(parseInt32Literal("2147483647"), 2147483647);
  EXPECT_THROW(parseInt32Literal("2147483648"), std::invalid_argument);
  EXPECT_THROW(parseInt64Literal("12a"), std::invalid_argument);
  EXPECT_THROW(parseRealLiteral(""), std::invalid_argument);
  EXPECT_EQ(singleBits(parseRealLiteral("1.5")), 0x3FC00000);
}

}  // namespace
}  // namespace veltra::compiler
