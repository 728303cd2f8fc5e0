/*
 * Feeds lines of BASIC to BasicTokenizer and compares the kind and text of the tokens. The calls
 * run setRange, setLine, then next until eol, after which range() gives the state in which the
 * following line has to start. That state is what lets a brace comment span lines, since the
 * tokenizer is given one line at a time. Blanks and line breaks are tokens too, so the expected
 * texts joined together give back the input line.
 */
#include "shell/basic_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace veltra::shell {
namespace {

using Tokens = std::vector<std::pair<TokenKind, std::string>>;
using K = TokenKind;

// Tokens of one line, the range carried in and out.
Tokens tokenize(const std::string& line, RangeState& range) {
  // A new tokenizer for each call proves that the range is all that passes from line to line. It
  // is set before setLine, because the first token can be read right after that call, without a
  // next().
  BasicTokenizer tokenizer;
  tokenizer.setRange(range);
  Tokens tokens;
  for (tokenizer.setLine(line); !tokenizer.eol(); tokenizer.next())
    tokens.emplace_back(tokenizer.kind(), std::string(tokenizer.text()));
  range = tokenizer.range();
  return tokens;
}

// For a line that stands alone: it starts outside any comment, and the state at its end is
// dropped.
Tokens tokenize(const std::string& line) {
  RangeState range = RangeState::None;
  return tokenize(line, range);
}

struct LineCase {
  const char* line;
  Tokens expected;
};

class TokenizerLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TokenizerLines, GiveTheirTokens) {
  EXPECT_EQ(tokenize(GetParam().line), GetParam().expected) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TokenizerLines,
    ::testing::Values(
        LineCase{"If x Then",
                 {{K::Keyword, "If"},
                  {K::Space, " "},
                  {K::Identifier, "x"},
                  {K::Space, " "},
                  {K::Keyword, "Then"}}},
        LineCase{"Print", {{K::Identifier, "Print"}}},
        LineCase{"EnviaSms GoSub Beep",
                 {{K::Identifier, "EnviaSms"},
                  {K::Space, " "},
                  {K::Identifier, "GoSub"},
                  {K::Space, " "},
                  {K::Identifier, "Beep"}}},
        LineCase{"x1", {{K::Identifier, "x"}, {K::Other, "1"}}},
        LineCase{"12", {{K::Other, "1"}, {K::Other, "2"}}},
        LineCase{"' comment", {{K::Comment, "' comment"}}},
        LineCase{"' it's here",
                 {{K::Comment, "' it'"},
                  {K::Identifier, "s"},
                  {K::Space, " "},
                  {K::Identifier, "here"}}},
        LineCase{"REM note", {{K::Identifier, "REM"}, {K::Space, " "}, {K::Identifier, "note"}}},
        LineCase{"a = \"abc",
                 {{K::Identifier, "a"},
                  {K::Space, " "},
                  {K::Other, "="},
                  {K::Space, " "},
                  {K::String, "\"abc"}}},
        LineCase{"\"x\"y", {{K::String, "\"x\""}, {K::Identifier, "y"}}},
        LineCase{"{ a", {{K::Identifier, "{"}, {K::Space, " "}, {K::Identifier, "a"}}},
        LineCase{"endsub ENDIF wend_x",
                 {{K::Keyword, "endsub"},
                  {K::Space, " "},
                  {K::Keyword, "ENDIF"},
                  {K::Space, " "},
                  {K::Identifier, "wend_x"}}},
        LineCase{"x\r\n", {{K::Identifier, "x"}, {K::Space, "\r\n"}}},
        LineCase{"ñ=1", {{K::Other, "ñ"}, {K::Other, "="}, {K::Other, "1"}}}));

TEST(BasicKeywords, AreExactlyTheTwentyTwoWords) {
  const char* keywords[] = {"IF",    "AND",  "AS",   "DIM",    "CHAR",    "OR",    "TO",   "ENDIF",
                            "FOR",   "ELSE", "SUB",  "WEND",   "THEN",    "LONG",  "BYTE", "FLOAT",
                            "WHILE", "STEP", "NEXT", "ENDSUB", "INTEGER", "RETURN"};
  // Each word is tried in upper and lower case, as keywords are recognised in both.
  for (const char* word : keywords) {
    EXPECT_TRUE(isBasicKeyword(word)) << word;
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_TRUE(isBasicKeyword(lower)) << lower;
  }
  for (const char* word : {"GOSUB", "PRINT", "STRING", "ENVIASMS", "REM", "ABS", "IFF", "I"})
    EXPECT_FALSE(isBasicKeyword(word)) << word;
}

TEST(BraceComment, ColoursThreeLinesAsComment) {
  RangeState range = RangeState::None;
  EXPECT_EQ(
      tokenize("x {/* uno\r\n", range),
      (Tokens{{K::Identifier, "x"}, {K::Space, " "}, {K::Comment, "{/* uno"}, {K::Space, "\r\n"}}));
  EXPECT_EQ(range, RangeState::BraceComment);
  EXPECT_EQ(tokenize("dos IF\r\n", range), (Tokens{{K::Comment, "dos IF"}, {K::Space, "\r\n"}}));
  EXPECT_EQ(range, RangeState::BraceComment);
  EXPECT_EQ(tokenize("tres /*} y", range),
            (Tokens{{K::Comment, "tres /*}"}, {K::Space, " "}, {K::Identifier, "y"}}));
  EXPECT_EQ(range, RangeState::None);
}

TEST(UnclosedString, EndsAtTheLineAndTheNextLineStartsNormally) {
  RangeState range = RangeState::None;
  // Only the range matters here, so the tokens are dropped. Were the string carried over, IF would
  // come back as part of it.
  tokenize("a = \"abc\r\n", range);
  // The string ran into the line end, which closes it: the line break is its own token.
  EXPECT_EQ(tokenize("IF b", range),
            (Tokens{{K::Keyword, "IF"}, {K::Space, " "}, {K::Identifier, "b"}}));
}

}  // namespace
}  // namespace veltra::shell
