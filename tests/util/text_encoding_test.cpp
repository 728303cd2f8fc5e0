/*
 * Checks the conversions between UTF-8 and Windows-1252, the choice of encoding for file bytes and
 * the count of code points. Text is written with byte escapes where the exact bytes matter, and
 * the expected values show one question mark for each malformed byte or unrepresentable character.
 */
#include "util/text_encoding.h"

#include <gtest/gtest.h>

namespace veltra::util {
namespace {

TEST(TextEncoding, EveryCp1252ByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = cp1252ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(utf8));
  EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(TextEncoding, MapsTheCharactersSpanishTextUses) {
  EXPECT_EQ(cp1252ToUtf8("Descripci\xF3n \xBA \x80"), "Descripción º €");
  EXPECT_EQ(utf8ToCp1252("Número º €"), "N\xFAmero \xBA \x80");
}

TEST(TextEncoding, UnrepresentableAndMalformedBecomeQuestionMarks) {
  // The literal is split because a hex escape takes every hex digit after it, so an unbroken \x9Eb
  // would be one escape.
  EXPECT_EQ(utf8ToCp1252("a\xE2\x88\x9E"
                         "b"),
            "a?b");                           // U+221E infinity
  EXPECT_EQ(utf8ToCp1252("a\xC3"), "a?");     // truncated sequence
  EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??");  // overlong
}

TEST(TextEncoding, FileTextIsUtf8OnlyWhenValid) {
  EXPECT_EQ(decodeFileText("dep\xC3\xB3sito"), "depósito");  // UTF-8
  EXPECT_EQ(decodeFileText("dep\xF3sito"), "depósito");      // Windows-1252
  EXPECT_EQ(decodeFileText("\xEF\xBB\xBFplain"), "plain");   // BOM dropped
  // The length is given because construction from a plain literal would stop at the zero byte.
  EXPECT_EQ(decodeFileText(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextEncoding, FileTextToCp1252InOneStepIsTheTwoSteps) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  for (const std::string& bytes :
       {std::string("plain ascii\r\n"), std::string("dep\xC3\xB3sito \xE2\x82\xAC"),
        std::string("dep\xF3sito \x80\x81"), std::string("\xEF\xBB\xBF\xC3\xB1"),
        std::string("\xEF\xBB\xBF\xF1"), std::string("a\0b", 3), std::string("\xE2\x88\x9E"),
        everyByte, std::string()}) {
    EXPECT_EQ(decodeFileTextToCp1252(bytes), utf8ToCp1252(decodeFileText(bytes)))
        << ::testing::PrintToString(bytes);
  }
  // The loop only compares two routes; this fixes the actual bytes.
  EXPECT_EQ(decodeFileTextToCp1252("dep\xC3\xB3sito"), "dep\xF3sito");
}

TEST(TextEncoding, DisplayWidthCountsCodePoints) {
  EXPECT_EQ(displayWidth("Descripción"), 11u);
  EXPECT_EQ(displayWidth(""), 0u);
}

}  // namespace
}  // namespace veltra::util
