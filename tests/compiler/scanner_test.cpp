/*
 * Runs the scanner over short source texts and checks token numbers, token texts, line numbers,
 * the count of consumed characters and the messages it leaves. Scan owns a scanner with its
 * message list and a recording UI, loads the text and resets before the first token is asked for;
 * all() then drains it up to Fin. A parameterised table covers the lexical rules, and the single
 * tests after it step through tokens by hand where the state between two calls matters. Illegal
 * characters are reported through the UI, whereas an unfinished comment is recorded in the message
 * list.
 */
#include "compiler/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/tokens.h"
#include "tests/support/recording_ui.h"

namespace veltra::compiler {
namespace {

struct Tok {
  int token;
  std::string text;  // the token value's Nombre; "" for NEWLINE and ILLEGAL
  bool operator==(const Tok&) const = default;
};

// Lets the test framework print readable tokens when two lists differ; it has to stay in the
// namespace of Tok to be found.
std::ostream& operator<<(std::ostream& out, const Tok& t) {
  return out << '{' << t.token << ", \"" << t.text << "\"}";
}

// The order of the members matters: ui and mensajes are built before the scanner whose initializer
// takes them.
struct Scan {
  veltra::testing::RecordingUi ui;
  std::vector<std::string> mensajes;
  Scanner scanner{mensajes, ui};
  // Filled by all() in step with the tokens it returns, so lines[i] belongs to token i as long as
  // all() runs once per Scan.
  std::vector<int> lines;

  explicit Scan(std::string text) {
    scanner.setSource(std::move(text));
    scanner.reset();
  }

  // Tokens up to the end of input; NEWLINE and ILLEGAL carry no text of their own.
  std::vector<Tok> all() {
    std::vector<Tok> out;
    // The bound turns a scanner that never reaches Fin into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 10000; ++guard) {
      const int t = scanner.nextToken();
      if (t == tok::Fin) break;
      // The scanner's value still holds the previous token after a NEWLINE, so reading it would
      // give a stale name.
      const bool ownValue = t != tok::NEWLINE && t != tok::ILLEGAL;
      out.push_back({t, std::string(ownValue ? scanner.value().Nombre : "")});
      lines.push_back(scanner.value().Linea);
    }
    return out;
  }
};

struct TokenCase {
  std::string source;
  std::vector<Tok> tokens;
  // Number of UI messages expected, one for each ILLEGAL token of the case.
  size_t illegalMessages = 0;
};

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, YieldsTheTokens) {
  Scan scan(GetParam().source);
  EXPECT_EQ(scan.all(), GetParam().tokens) << "source: " << GetParam().source;
  EXPECT_EQ(scan.ui.messages.size(), GetParam().illegalMessages);
  for (const std::string& m : scan.ui.messages) EXPECT_EQ(m, "Lex-> Caracter Illegal");
}

using namespace tok;

// Identifiers are upper-cased while keywords keep their spelling, and the longest match wins, so
// "endif1" is a name. Only "REM" and "rem" start a comment; "Rem" is an identifier. A comment
// leaves its line end to become a NEWLINE. "3." splits into NUMBER and DOT because no digit
// follows the dot. A quote after a backslash continues the string if a later quote closes it,
// otherwise it ends the string there. A quote that is not closed on its line is one ILLEGAL, and
// scanning resumes right after it. A CR inside a string becomes a blank, and a NUL ends the input.
INSTANTIATE_TEST_SUITE_P(
    Rules, TokenTable,
    ::testing::Values(
        TokenCase{"x = 10 ' set x\r\n",
                  {{IDENTIFIER, "X"}, {EQUAL, "="}, {NUMBER, "10"}, {NEWLINE, ""}}},
        TokenCase{"REM note\r\n", {{NEWLINE, ""}}}, TokenCase{"rem note", {}},
        TokenCase{"Rem note", {{IDENTIFIER, "REM"}, {IDENTIFIER, "NOTE"}}},
        TokenCase{"REMARK REM1", {{IDENTIFIER, "REMARK"}, {IDENTIFIER, "REM1"}}},
        TokenCase{"If iF IF", {{IF, "If"}, {IF, "iF"}, {IF, "IF"}}},
        TokenCase{"abc_1", {{IDENTIFIER, "ABC_1"}}},
        TokenCase{"_abc", {{ILLEGAL, ""}, {IDENTIFIER, "ABC"}}, 1},
        TokenCase{"3.14", {{REALNUMBER, "3.14"}}}, TokenCase{"3.", {{NUMBER, "3"}, {DOT, "."}}},
        TokenCase{"12.5.3", {{REALNUMBER, "12.5"}, {DOT, "."}, {NUMBER, "3"}}},
        TokenCase{".5", {{DOT, "."}, {NUMBER, "5"}}},
        TokenCase{"endif1 EnviaSmsX", {{IDENTIFIER, "ENDIF1"}, {IDENTIFIER, "ENVIASMSX"}}},
        TokenCase{"1..2", {{NUMBER, "1"}, {DOTDOT, ".."}, {NUMBER, "2"}}},
        TokenCase{"-5", {{MINUS, "-"}, {NUMBER, "5"}}},
        TokenCase{"12AB", {{NUMBER, "12"}, {IDENTIFIER, "AB"}}},
        TokenCase{"\"Hola\"", {{STRING, "\"Hola\""}}},
        TokenCase{"string String", {{STRING, "string"}, {STRING, "String"}}},
        TokenCase{"\"a\\\"b\" x", {{STRING, "\"a\\\"b\""}, {IDENTIFIER, "X"}}},
        TokenCase{"\"a\\\" b", {{STRING, "\"a\\\""}, {IDENTIFIER, "B"}}},
        TokenCase{"\"a\\\\\"b\"", {{STRING, "\"a\\\\\"b\""}}},
        TokenCase{"\"a\rb\"", {{STRING, "\"a b\""}}},
        TokenCase{"\"abc\r\n", {{ILLEGAL, ""}, {IDENTIFIER, "ABC"}, {NEWLINE, ""}}, 1},
        TokenCase{"^ ! _ # &",
                  {{ILLEGAL, ""}, {ILLEGAL, ""}, {ILLEGAL, ""}, {ILLEGAL, ""}, {ILLEGAL, ""}},
                  5},
        TokenCase{"A\xD1O", {{IDENTIFIER, "A"}, {ILLEGAL, ""}, {IDENTIFIER, "O"}}, 1},
        TokenCase{"\xE1", {{ILLEGAL, ""}}, 1},
        TokenCase{">= > <= < <> = ** * + - / % ; : , [ ] ( )",
                  {{GE, ">="},
                   {GT, ">"},
                   {LE, "<="},
                   {LT, "<"},
                   {NE, "<>"},
                   {EQUAL, "="},
                   {STARSTAR, "**"},
                   {TIMES, "*"},
                   {PLUS, "+"},
                   {MINUS, "-"},
                   {SLASH, "/"},
                   {PERCENT, "%"},
                   {SEMICOLON, ";"},
                   {COLON, ":"},
                   {COMMA, ","},
                   {LBRACKET, "["},
                   {RBRACKET, "]"},
                   {LPAREN, "("},
                   {RPAREN, ")"}}},
        TokenCase{"a<>=b", {{IDENTIFIER, "A"}, {NE, "<>"}, {EQUAL, "="}, {IDENTIFIER, "B"}}},
        TokenCase{"\t\f x", {{IDENTIFIER, "X"}}},
        TokenCase{"dim As integer Gosub enviasms",
                  {{DIM, "dim"},
                   {AS, "As"},
                   {INTEGER, "integer"},
                   {GOSUB, "Gosub"},
                   {ENVIASMS, "enviasms"}}},
        TokenCase{"", {}}, TokenCase{std::string("a\0b", 3), {{IDENTIFIER, "A"}}}));

TEST(Scanner, KeywordsReturnTheirTokenNumbers) {
  Scan scan(
      "OR AND AS BYTE CHAR DIM ELSE ENDIF ENDSUB FLOAT FOR GOSUB IF INTEGER LONG NEXT "
      "RETURN SUB THEN TO WEND WHILE STEP PRINT STRING ENVIASMS");
  std::vector<int> numbers;
  for (const Tok& t : scan.all()) numbers.push_back(t.token);
  // Written as plain numbers rather than tok constants, so renumbering a token fails here. The
  // keyword STRING shares its token with quoted texts.
  EXPECT_EQ(numbers,
            (std::vector<int>{257, 258, 266, 267, 268, 269, 270, 271, 272, 274, 275, 276, 277,
                              278, 279, 280, 281, 282, 283, 284, 285, 286, 308, 309, 310, 311}));
}

// The cut applies to the stored value, not to the scanning: the rest of each lexeme is consumed,
// so just two tokens appear. The string has 72 characters with its quotes; its first 50 are the
// opening quote and 49 letters, without a closing quote.
TEST(Scanner, NamesAndStringsAreCutToFiftyCharacters) {
  const std::string longName(60, 'b');
  const std::string longText = "\"" + std::string(70, 'z') + "\"";
  Scan scan(longName + " " + longText);
  const std::vector<Tok> tokens = scan.all();
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text, std::string(50, 'B'));
  EXPECT_EQ(tokens[1].text, longText.substr(0, 50));
}

TEST(Scanner, OneNewlinePerLineAndTokensCarryTheirLine) {
  Scan scan("a\r\nb c\r\n\r\nd\r\n");
  const std::vector<Tok> tokens = scan.all();
  int newlines = 0;
  std::vector<int> identifierLines;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].token == NEWLINE) ++newlines;
    if (tokens[i].token == IDENTIFIER) identifierLines.push_back(scan.lines[i]);
  }
  EXPECT_EQ(newlines, 4);
  EXPECT_EQ(identifierLines, (std::vector<int>{1, 2, 2, 4}));
  EXPECT_EQ(scan.scanner.lines(), 4);
}

TEST(Scanner, NewlineKeepsThePreviousTokenValue) {
  Scan scan("abc\r\n");
  EXPECT_EQ(scan.scanner.nextToken(), IDENTIFIER);
  EXPECT_EQ(scan.scanner.nextToken(), NEWLINE);
  EXPECT_EQ(scan.scanner.value().Nombre, "ABC");
  EXPECT_EQ(scan.scanner.value().Linea, 1);
}

// Positions count from 1 and include blanks: the second "=" is character 5 and the "1" is
// character 7.
TEST(Scanner, ConsumedCounterEndsAtTheLastCharacterOfTheToken) {
  Scan scan("x = = 1");
  for (int i = 0; i < 3; ++i) scan.scanner.nextToken();
  EXPECT_EQ(scan.scanner.consumed(), 5);
  scan.scanner.nextToken();
  EXPECT_EQ(scan.scanner.consumed(), 7);
}

// To tell "12" from a real number the scanner looks past the dot, and for the open quote it looks
// on to the line end. Both times the count must fall back to the end of the token returned: 2 for
// "12", 3 for the dot, 6 for the quote.
TEST(Scanner, ConsumedCounterLeavesOutTheCharactersReadAhead) {
  Scan scan("12.+ \"a\n");
  EXPECT_EQ(scan.scanner.nextToken(), NUMBER);
  EXPECT_EQ(scan.scanner.consumed(), 2);
  EXPECT_EQ(scan.scanner.nextToken(), DOT);
  EXPECT_EQ(scan.scanner.consumed(), 3);
  EXPECT_EQ(scan.scanner.nextToken(), PLUS);
  EXPECT_EQ(scan.scanner.nextToken(), ILLEGAL);
  EXPECT_EQ(scan.scanner.consumed(), 6);
}

TEST(Scanner, CommentRunningIntoTheEndRecordsItsMessage) {
  Scan scan("x\r\n' no line end");
  scan.all();
  EXPECT_EQ(scan.mensajes,
            (std::vector<std::string>{"EOF inesperado  inside comment at line que line 2"}));
}

TEST(Scanner, EndOfInputStaysTheEnd) {
  // The length of 5 keeps the characters after the NUL in the source, so repeated calls prove that
  // they are not scanned.
  Scan scan(std::string("a\0b c", 5));
  EXPECT_EQ(scan.scanner.nextToken(), IDENTIFIER);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scan.scanner.nextToken(), Fin);
}

// The limit holds for the raw lexeme, long before the value is cut to 50. The third source has no
// closing quote: it overflows while the scanner is still looking for one, before it could be
// returned as ILLEGAL.
TEST(Scanner, LexemeOfMoreThan255CharactersIsFatal) {
  for (const std::string& source :
       {std::string(256, 'a'), "\"" + std::string(300, 'x') + "\"", "\"" + std::string(300, 'x')}) {
    Scan scan(source);
    try {
      scan.all();
      ADD_FAILURE() << "no error for a lexeme of " << source.size();
    } catch (const ScannerError& e) {
      EXPECT_STREQ(e.what(), "LexLib: yytext overflow");
    }
  }
  // Exactly 255 characters is the longest lexeme accepted.
  Scan fits(std::string(255, 'a'));
  EXPECT_EQ(fits.all().size(), 1u);
}

TEST(Scanner, ResetEmptiesTheMessagesAndCounters) {
  Scan scan("' open");
  scan.all();
  ASSERT_FALSE(scan.mensajes.empty());
  scan.scanner.setSource("y");
  // Empties the list that the Scan handed over, not just the scanner's own counters.
  scan.scanner.reset();
  EXPECT_TRUE(scan.mensajes.empty());
  EXPECT_EQ(scan.scanner.consumed(), 0);
  EXPECT_EQ(scan.scanner.nextToken(), IDENTIFIER);
  EXPECT_EQ(scan.scanner.value().Nombre, "Y");
}

}  // namespace
}  // namespace veltra::compiler
