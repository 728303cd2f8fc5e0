// Sources no compiler should choke on: each ends with a report, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/compiler/compiler_fixture.h"

namespace veltra::compiler::testing {
namespace {

TEST(BadInput, NulBytesEndTheInput) {
  // The length is given because a plain literal would end at the NUL. Past it stands "x = =", a
  // syntax error if it were read, yet the compile succeeds.
  auto c = compile(std::string("DIM x AS LONG\nx = 1\n\0x = = 2\n", 27));
  EXPECT_TRUE(c->ok);
  // Here the NUL cuts the assignment off before its value, so the same rule makes the program
  // fail.
  auto inside = compile(std::string("DIM x AS LONG\nx = \0 1\n", 20));
  EXPECT_FALSE(inside->ok);
  EXPECT_EQ(errors(inside->compiler)[1], "x =  ");
}

// The three programs cover a name, a closed string and an unclosed one, each with 300 characters.
TEST(BadInput, OverlongNamesAndStringsEndTheCompileWithTheScannerError) {
  for (const std::string& program : {"DIM x AS LONG\nx = " + std::string(300, 'a') + "\n",
                                     "PRINT(0, 0, \"" + std::string(300, 's') + "\")\n",
                                     "PRINT(0, 0, \"" + std::string(300, 's') + "\n"}) {
    // Built by hand instead of with compile(), whose result would be lost when the exception
    // passes through it.
    veltra::testing::RecordingUi ui;
    Compiler compiler(ui);
    try {
      compiler.Compilar({}, program);
      ADD_FAILURE() << "no scanner error";
    } catch (const ScannerError& e) {
      EXPECT_STREQ(e.what(), "LexLib: yytext overflow");
    }
    // The pane keeps what was written before.
    ASSERT_EQ(compiler.resultado().Compilador.size(), 1u);
    // The clock is not fixed here, so the time in front of the text is left out of the check.
    EXPECT_TRUE(compiler.resultado().Compilador[0].ends_with(" ...Compilando..."));
  }
}

TEST(BadInput, UnterminatedStringIsAnIllegalCharacter) {
  auto c = compile("PRINT(0, 0, \"abc)\n");
  EXPECT_FALSE(c->ok);
  EXPECT_EQ(c->ui.messages, (std::vector<std::string>{"Lex-> Caracter Illegal"}));
  // Column 13 is the opening quote: "PRINT(0, 0, " takes up the first twelve.
  EXPECT_TRUE(errors(c->compiler)[0].starts_with("syntax error: character  13 linea 1 char 13"));
}

TEST(BadInput, TenThousandSymbolsOverflowTheTable) {
  std::string program = "DIM x AS LONG\n";
  // Each number is a new literal and so a new symbol, until the table is full.
  for (int i = 0; i < 10000; ++i) program += "x = " + std::to_string(i) + "\n";
  auto c = compile(program);
  EXPECT_FALSE(c->ok);
  EXPECT_TRUE(c->compiler.resultado().FalloCompilacion);
  EXPECT_EQ(c->ui.messages,
            (std::vector<std::string>{"Excedido el numero de elementos de actualtabla"}));
  // The count stops exactly at the capacity: the symbol that did not fit is not counted.
  EXPECT_EQ(c->compiler.symbols().TablaSimbolos.count(), SymbolTable::kCapacidad);
  EXPECT_EQ(c->compiler.resultado().Compilador,
            (std::vector<std::string>{"====================", "12:00:00      Fallo"}));
}

TEST(BadInput, ManyDistinctNamesStayFast) {
  // 9000 declarations and uses: each lookup goes through the index, not the table.
  std::string program;
  for (int i = 0; i < 4500; ++i) program += "DIM v" + std::to_string(i) + " AS BYTE\n";
  for (int i = 0; i < 4500; ++i) program += "v" + std::to_string(i) + " = v0\n";
  auto c = compile(program);
  EXPECT_TRUE(c->ok);
  // Each of the 4500 assignments gives a load and a store, the declarations nothing: 4500 * 2 =
  // 9000.
  EXPECT_EQ(c->compiler.parser().ListaIntermedia.size(), 9000u);
}

// Inputs the fuzzer found or was seeded with: each must compile to an end without crashing.
TEST(BadInput, FuzzRegressionsCompileToAnEnd) {
  const std::filesystem::path dir = VELTRA_FUZZ_REGRESSIONS;
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    veltra::testing::RecordingUi ui;
    Compiler compiler(ui);
    try {
      // A scanner error is an accepted end; any other exception fails the test.
      compiler.Compilar({}, bytes.str());
    } catch (const ScannerError&) {
    }
    EXPECT_FALSE(compiler.resultado().Compilador.empty()) << entry.path();
    ++files;
  }
  // Without this an empty folder would pass unnoticed.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace veltra::compiler::testing
