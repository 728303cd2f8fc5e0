// Which programs the grammar accepts, how operators group, and the syntax error report.
#include <gtest/gtest.h>

#include "tests/compiler/compiler_fixture.h"

namespace veltra::compiler::testing {
namespace {

// Four declaration lines placed before the tested statement. Expected line numbers must be moved
// by 4 to allow for them.
const char* kDecl = "DIM a AS LONG\nDIM b AS LONG\nDIM c AS LONG\nDIM x AS LONG\n";

struct GroupingCase {
  std::string statement;
  std::vector<std::string> code;
};

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(Grouping, EmitsOperatorsInPostfixOrder) {
  auto c = compile(std::string(kDecl) + GetParam().statement + "\n");
  ASSERT_TRUE(c->ok) << ::testing::PrintToString(utf8(c->compiler.resultado().Compilador));
  EXPECT_EQ(code(c->compiler), GetParam().code);
}

// Operators come out after their operands, so the order shows the grouping: 10 - 4 - 3 subtracts 4
// before 3 is loaded. OR is emitted as ADD and AND as MUL, but without parentheses they group left
// to right: a > 1 OR b > 2 is combined before the AND, unlike in C. The unary minus is applied to
// 2 before the multiplication.
INSTANTIATE_TEST_SUITE_P(
    Precedence, Grouping,
    ::testing::Values(
        GroupingCase{"x = 1 + 2 * 3", {"LOAD 1", "LOAD 2", "LOAD 3", "MUL *", "ADD +", "STORE X"}},
        GroupingCase{"x = 10 - 4 - 3",
                     {"LOAD 10", "LOAD 4", "SUB -", "LOAD 3", "SUB -", "STORE X"}},
        GroupingCase{"x = -2 * 3", {"LOAD 2", "MENOS1 -", "LOAD 3", "MUL *", "STORE X"}},
        GroupingCase{"x = a / b % c", {"LOAD A", "LOAD B", "DIV /", "LOAD C", "% %", "STORE X"}},
        GroupingCase{"x = (1 + 2) * 3",
                     {"LOAD 1", "LOAD 2", "ADD +", "LOAD 3", "MUL *", "STORE X"}},
        GroupingCase{"IF a > 1 OR b > 2 AND c > 3 THEN\nENDIF",
                     {"IF1", "LOAD A", "LOAD 1", "GT_ >", "LOAD B", "LOAD 2", "GT_ >", "ADD OR",
                      "LOAD C", "LOAD 3", "GT_ >", "MUL AND", "THEN1", "ELSE1", "ENDIF1"}},
        GroupingCase{"IF a > 1 OR (b > 2 AND c > 3) THEN\nENDIF",
                     {"IF1", "LOAD A", "LOAD 1", "GT_ >", "LOAD B", "LOAD 2", "GT_ >", "LOAD C",
                      "LOAD 3", "GT_ >", "MUL AND", "ADD OR", "THEN1", "ELSE1", "ENDIF1"}},
        GroupingCase{"IF GetHora() >= a + 1 THEN : ENDIF",
                     {"IF1", "LOAD 0", "CALL_SUB_GETHORA", "LOAD A", "LOAD 1", "ADD +",
                      "GE_ >=", "THEN1", "ELSE1", "ENDIF1"}}));

TEST(Parser, AcceptsEmptyBlankAndCommentOnlySources) {
  // Both comment forms, the quote and REM, and bare colons, which separate statements, must leave
  // no intermediate code behind.
  for (const char* source : {"", "\n\n\n", "' nada\nREM tampoco\n\n", "::\n"}) {
    auto c = compile(source);
    EXPECT_TRUE(c->ok) << source;
    EXPECT_TRUE(c->compiler.parser().ListaIntermedia.empty());
  }
}

struct RejectCase {
  std::string program;
  // Counted within the program alone, from 1, before the declarations are added.
  int line;  // line of the report's first line
};

class Rejected : public ::testing::TestWithParam<RejectCase> {};

TEST_P(Rejected, IsASyntaxError) {
  auto c = compile(std::string(kDecl) + GetParam().program);
  EXPECT_FALSE(c->ok);
  const std::vector<std::string> report = errors(c->compiler);
  // Blank report lines are left out of the pane: the caret line of an error at a line's
  // start, and the echoed line too at the end of the text.
  ASSERT_GE(report.size(), 1u) << GetParam().program;
  EXPECT_TRUE(report[0].starts_with("syntax error: character  ")) << report[0];
  EXPECT_NE(report[0].find(" linea " + std::to_string(GetParam().line + 4) + " char "),
            std::string::npos)
      << report[0];
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, Rejected,
    ::testing::Values(RejectCase{"x = a < b < c\n", 1}, RejectCase{"PRINT 1, 2, x\n", 1},
                      RejectCase{"x = GetHora() + 2\n", 1}, RejectCase{"GOSUB 10\n", 1},
                      RejectCase{"IF a > 1 THEN\nENDIF x = 1\n", 2}, RejectCase{"x = 1 ** 2\n", 1},
                      RejectCase{"x = a.b\n", 1}, RejectCase{"Beep(1 + 2)\n", 1},
                      RejectCase{"x = 1 ; 2\n", 1}, RejectCase{"WHILE a < 1\n", 3},
                      RejectCase{"x = STRING\n", 1}));

TEST(Parser, AcceptsTheLanguageFacts) {
  // The programs pair with rejected ones: ENDIF : x = 1 passes thanks to the colon. An argument or
  // parameter list may start with a comma, and STEP may take a variable.
  for (const char* program : {
           "IF x > 1 THEN b = 1 : ENDIF\n",
           "IF a > 1 THEN\nENDIF : x = 1\n",
           "PRINT(0, 3, \"T=\", x)\n",
           "Beep(,5)\n",
           "SUB f(, k AS BYTE)\nENDSUB\n",
           "FOR x = 1 TO 10 STEP a\nNEXT\n",
           "ENVIASMS(a, x, \"t\")\n",
           "x = Abs(a)\n",
       }) {
    // SUBs must precede statements, so each program stands alone after the declarations.
    auto c = compile(std::string(kDecl) + program);
    EXPECT_TRUE(c->ok) << program
                       << ::testing::PrintToString(utf8(c->compiler.resultado().Compilador));
  }
}

TEST(Parser, ForWithoutStepFailsAtTheLineFeed) {
  auto c = compile("DIM i AS LONG\nFOR i = 1 TO 10\nNEXT\n");
  // The line feed ending line 2 is the unexpected token; the scanner has counted it.
  EXPECT_EQ(errors(c->compiler),
            (std::vector<std::string>{"syntax error: character  32 linea 3 char 0", "NEXT "}));
}

TEST(Parser, ReportShowsPositionLineAndCaret) {
  project::ProjectModel model;
  model.SGLong[0].nombre = "x";
  auto c = compile("x = = 1\n", model);
  EXPECT_EQ(c->compiler.resultado().Compilador,
            (std::vector<std::string>{"syntax error: character  5 linea 1 char 5", "x = = 1 ",
                                      "    ^", "====================", "12:00:00      Fallo"}));
}

TEST(Parser, ReportOnALaterLineCountsFromItsStart) {
  auto c = compile("DIM x AS LONG\nx = 1\n  x = )\n");
  // "DIM x AS LONG\r\n" is 15 characters, "x = 1\r\n" 7: the ")" is character 29.
  EXPECT_EQ(errors(c->compiler),
            (std::vector<std::string>{"syntax error: character  29 linea 3 char 7", "  x = ) ",
                                      "      ^"}));
}

TEST(Parser, IllegalCharacterIsASyntaxErrorAfterItsMessage) {
  auto c = compile("DIM x AS LONG\nx = 1 # 2\n");
  EXPECT_EQ(c->ui.messages, (std::vector<std::string>{"Lex-> Caracter Illegal"}));
  // The first line is 15 characters long with its CR LF and # is the seventh on its own, hence 22.
  // The message box and the report are separate outputs, and both are expected.
  EXPECT_EQ(errors(c->compiler)[0], "syntax error: character  22 linea 2 char 7");
}

TEST(Parser, StopsAtTheFirstErrorAndKeepsEarlierTraces) {
  auto c = compile("DIM x AS LONG\nx = 1\nx = = 2\nx = = 3\n");
  EXPECT_EQ(errors(c->compiler).size(), 3u);
  EXPECT_EQ(c->compiler.resultado().Parser.back(), "--> linea 2 = X");
  // Code of the statement before the error stays in the list, and neither faulty line adds to it.
  EXPECT_EQ(code(c->compiler), (std::vector<std::string>{"LOAD 1", "STORE X"}));
}

TEST(Parser, LiteralIsReducedBeforeTheNextTokenIsRead) {
  auto c = compile("DIM x AS LONG\nx = 1\n");
  // The literal's trace comes before the line feed is read, the store's after it: the
  // blank line marks where the scanner's line counter moved.
  EXPECT_EQ(
      c->compiler.mensajes().ListaMensajes,
      (std::vector<std::string>{"--> linea 1 Variable _LONG    X", " ",
                                "--> linea 2 Expresion: Numero   1", " ", "--> linea 2 = X"}));
}

TEST(Parser, NestingBeyondTheStackReportsOverflow) {
  std::string program = "DIM x AS LONG\n";
  // The IFs are never closed, so the program would fail in any case. The prefix checked below
  // tells the overflow from a plain syntax error.
  for (int i = 0; i < 2000; ++i) program += "IF x > 1 THEN\n";
  auto c = compile(program);
  EXPECT_FALSE(c->ok);
  const std::vector<std::string> report = errors(c->compiler);
  ASSERT_EQ(report.size(), 3u);
  EXPECT_TRUE(report[0].starts_with("yyparse stack overflow: character  ")) << report[0];
}

TEST(Parser, NestingWithinTheStackParses) {
  std::string program = "DIM x AS LONG\n";
  // Together with the test above this brackets the parser's stack: 100 nested IFs must fit and
  // 2000 must not.
  for (int i = 0; i < 100; ++i) program += "IF x > 1 THEN\n";
  for (int i = 0; i < 100; ++i) program += "ENDIF\n";
  EXPECT_TRUE(compile(program)->ok);
}

}  // namespace
}  // namespace veltra::compiler::testing
