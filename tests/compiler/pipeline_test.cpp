// The compile command's panes, resets and routing.
#include <gtest/gtest.h>

#include "tests/compiler/compiler_fixture.h"

namespace veltra::compiler::testing {
namespace {

TEST(Pipeline, CorrectProgramShowsTheStageLines) {
  auto c = compile("DIM x AS LONG\nx = 1\n");
  EXPECT_TRUE(c->ok);
  EXPECT_EQ(
      c->compiler.resultado().Compilador,
      (std::vector<std::string>{"12:00:00 ...Compilando...", "12:00:00 Sintaxis Comprobada"}));
  EXPECT_EQ(c->compiler.resultado().Parser,
            (std::vector<std::string>{"--> linea 1 Variable _LONG    X",
                                      "--> linea 2 Expresion: Numero   1", "--> linea 2 = X"}));
  EXPECT_EQ(c->compiler.resultado().CodigoIntermedio,
            (std::vector<std::string>{"Linea 2 LOAD 1", "Linea 2 STORE X"}));
  // A lower bound only, so extra event pumping during a compilation does not break the test.
  EXPECT_GE(c->ui.eventPumps, 2);
}

// Character 27 counts each line end as two characters: 15 for the DIM line, 7 for "x = 1" and 5 up
// to the "*". The same "*" is char 5 of its own line, hence the four blanks before the caret.
TEST(Pipeline, SyntaxErrorOnLineThreeShowsReportAndFailure) {
  auto c = compile("DIM x AS LONG\nx = 1\nx = * 2\n");
  EXPECT_FALSE(c->ok);
  EXPECT_EQ(c->compiler.resultado().Compilador,
            (std::vector<std::string>{"syntax error: character  27 linea 3 char 5", "x = * 2 ",
                                      "    ^", "====================", "12:00:00      Fallo"}));
  EXPECT_EQ(c->compiler.resultado().Parser.back(), "--> linea 2 = X");
  EXPECT_TRUE(c->compiler.resultado().CodigoIntermedio.empty());
}

TEST(Pipeline, CompilingTwiceGivesTheSameResults) {
  veltra::testing::RecordingUi ui;
  Compiler compiler(ui);
  compiler.hora = [] { return std::string("T"); };
  const std::string program = "DIM a AS LONG\nWHILE a < 2\nIF a = 1 THEN\nENDIF\nWEND\n";
  ASSERT_TRUE(compiler.Compilar({}, program));
  // Held by value, because the second compilation refills the panes that these are compared with.
  const auto first = compiler.resultado().CodigoIntermedio;
  const auto parser = compiler.resultado().Parser;
  const int symbols = compiler.symbols().TablaSimbolos.count();
  ASSERT_TRUE(compiler.Compilar({}, program));
  EXPECT_EQ(compiler.resultado().CodigoIntermedio, first);
  EXPECT_EQ(compiler.resultado().Parser, parser);
  EXPECT_EQ(compiler.symbols().TablaSimbolos.count(), symbols);
  // Checked after the second run: a label counter that was not reset would give a higher number
  // than WHILE1 here.
  EXPECT_EQ(compiler.resultado().CodigoIntermedio.front(), "Linea 0 WHILE1");
}

TEST(Pipeline, ALongerEarlierCompilationLeavesNothingBehind) {
  // Lines of a compilation are rebuilt on the buffers of the one before: the panes of a
  // short program after a long one must be exactly those of a fresh compiler.
  const std::string shortProgram = "DIM a AS LONG\na = 1 + 2\n";
  std::string longProgram = "DIM a AS LONG\nDIM nombre_de_variable_muy_largo AS LONG\n";
  for (int k = 0; k < 40; ++k) {
    longProgram += "IF a > " + std::to_string(k) + " THEN\nnombre_de_variable_muy_largo = a * " +
                   std::to_string(k) + "\nENDIF\n";
  }
  veltra::testing::RecordingUi ui;
  Compiler fresh(ui);
  // A fixed clock is required because the Compilador panes, which carry the time, are compared
  // between two compilers.
  fresh.hora = [] { return std::string("T"); };
  ASSERT_TRUE(fresh.Compilar({}, shortProgram));
  Compiler reused(ui);
  reused.hora = fresh.hora;
  ASSERT_TRUE(reused.Compilar({}, longProgram));
  // Fills the final code pane of the reused compiler only. The fresh one never generates final
  // code, so the last comparison holds only if Compilar empties that pane.
  reused.GenerarCodigoFinal({});
  // Guards the premise: without a much longer first run, leftover lines could not show up.
  ASSERT_GT(reused.resultado().Parser.size(), 100u);
  reused.parser().lineaTrazada = 0;  // the trace's line state alone survives on purpose
  ASSERT_TRUE(reused.Compilar({}, shortProgram));
  EXPECT_EQ(reused.resultado().Compilador, fresh.resultado().Compilador);
  EXPECT_EQ(reused.resultado().Parser, fresh.resultado().Parser);
  EXPECT_EQ(reused.resultado().CodigoIntermedio, fresh.resultado().CodigoIntermedio);
  EXPECT_EQ(reused.mensajes().ListaMensajes, fresh.mensajes().ListaMensajes);
  EXPECT_EQ(reused.resultado().CodigoFinal, fresh.resultado().CodigoFinal);
}

TEST(Pipeline, TraceLineStateSurvivesBetweenCompilations) {
  veltra::testing::RecordingUi ui;
  Compiler compiler(ui);
  ASSERT_TRUE(compiler.Compilar({}, "DIM x AS LONG\n"));
  EXPECT_EQ(compiler.mensajes().ListaMensajes.front(), "--> linea 1 Variable _LONG    X");
  // A line number left from before puts a " " entry ahead of the first trace, which a new compiler
  // does not write. The list still holds nothing from the first run.
  compiler.parser().lineaTrazada = 7;
  ASSERT_TRUE(compiler.Compilar({}, "DIM x AS LONG\n"));
  EXPECT_EQ(compiler.mensajes().ListaMensajes,
            (std::vector<std::string>{" ", "--> linea 1 Variable _LONG    X"}));
}

TEST(Pipeline, FailureAfterAnEarlierFailureStartsClean) {
  veltra::testing::RecordingUi ui;
  Compiler compiler(ui);
  // X is undeclared, so this run ends through the abort path. The next one must clear the abort
  // flag and return to scope 1, the main program.
  EXPECT_FALSE(compiler.Compilar({}, "x = 1\n"));
  EXPECT_TRUE(compiler.Compilar({}, "DIM x AS LONG\nx = 1\n"));
  EXPECT_FALSE(compiler.mensajes().abortRequest);
  EXPECT_EQ(compiler.parser().AmbitoActual, 1);
  EXPECT_EQ(compiler.parser().TablaAmbitos[1], "MAIN");
}

// CR, LF and CRLF all become CRLF, then an empty line is added unless the last one is already
// blank. A line of spaces counts as blank, so "  \n" gains nothing, and an empty text stays empty.
TEST(Pipeline, EditorTextGetsAnEmptyLastLine) {
  EXPECT_EQ(textoDelEditor("x = 1"), "x = 1\r\n\r\n");
  EXPECT_EQ(textoDelEditor("x = 1\r\n\r\n"), "x = 1\r\n\r\n");
  EXPECT_EQ(textoDelEditor("x = 1\n"), "x = 1\r\n\r\n");
  EXPECT_EQ(textoDelEditor("a\rb\n  \n"), "a\r\nb\r\n  \r\n");
  EXPECT_EQ(textoDelEditor(""), "");
}

TEST(Pipeline, PlainMessagesOfASuccessfulParseGoToCompilador) {
  // A NUL ends the text inside the comment, which records its message; the parse succeeds.
  auto c = compile(std::string("DIM x AS LONG\nx = 1\n' fin\0", 26));
  EXPECT_TRUE(c->ok);
  EXPECT_EQ(c->compiler.resultado().Compilador,
            (std::vector<std::string>{"12:00:00 ...Compilando...",
                                      "EOF inesperado  inside comment at line que line 3",
                                      "12:00:00 Sintaxis Comprobada"}));
  EXPECT_EQ(c->compiler.resultado().Parser.size(), 3u);
}

}  // namespace
}  // namespace veltra::compiler::testing
