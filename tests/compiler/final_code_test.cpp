/*
 * Checks the final instruction list that the compiler makes from small programs: operand values,
 * addressing modes, jump targets and the listing shown to the user. Most tests build a program and
 * read the list by position, the listing, or both; the last two run the generation step by itself
 * to reach its errors. Positions count from 1, as jump targets do, and position 1 holds the jump
 * over the subroutines, so the first real instruction is at 2.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/compiler/backend_fixture.h"
#include "tests/compiler/compiler_fixture.h"
#include "util/text_encoding.h"

namespace veltra::compiler::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Turns a position into an index: position 1 is element 0. Position 0 would wrap round to a huge
// index.
const TCodigoFinal& at(const Build& b, size_t position) {
  return b.compiler.resultado().ListaFinal.at(position - 1);
}

TEST(FinalCode, ProgramWithoutSubsStartsWithJumpToTwoAndEndsWithFinprg) {
  auto b = build("DIM x AS LONG\nx = 3\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  EXPECT_EQ(at(*b, 1).Codigo, op::JMP);
  EXPECT_EQ(at(*b, 1).Modo, kModoSalto);
  EXPECT_EQ(at(*b, 1).Valor, 2);
  EXPECT_EQ(b->compiler.resultado().ListaFinal.back().Codigo, op::FINPRG);
  // A global shows as block, offset and name: X is at block 6, offset 0. Names are listed in
  // capitals.
  EXPECT_THAT(listed(b->compiler), ElementsAre("1 JMP 2", "2 LOAD constante     3",
                                               "3 STORE var global    6 0 (X)", "4 FINPRG"));
}

TEST(FinalCode, IfWithoutElseDeletesTheUselessJump) {
  auto b = build("DIM a AS LONG\nDIM b AS LONG\nIF a > 1 THEN\nb = 1\nENDIF\n");
  ASSERT_TRUE(b->ok);
  // With no ELSE, a jump at the end of the THEN branch would lead just to the next instruction. It
  // is dropped, and FJMP 8 goes straight to what follows the branch.
  EXPECT_THAT(listed(b->compiler),
              ElementsAre("1 JMP 2", "2 LOAD var global    6 0 (A)", "3 LOAD constante     1",
                          "4 GT_", "5 FJMP 8", "6 LOAD constante     1",
                          "7 STORE var global    6 4 (B)", "8 FINPRG"));
  // The jump stays recorded where it stood, past the list's end.
  const CodeGenerator::Construccion* si = b->compiler.generador().construccion(1);
  // Must hold before the pointer is used below.
  ASSERT_NE(si, nullptr);
  EXPECT_EQ(si->fjmp, 5);
  EXPECT_EQ(si->jmp, 8);
}

TEST(FinalCode, IfWithElseJumpsToElseBranchAndOverIt) {
  auto b = build("DIM a AS LONG\nDIM b AS LONG\nIF a > 1 THEN\nb = 1\nELSE\nb = 2\nENDIF\nb = 3\n");
  ASSERT_TRUE(b->ok);
  // 2..4 condition, 5 FJMP, 6-7 THEN, 8 JMP, 9-10 ELSE, 11-12 after ENDIF.
  EXPECT_EQ(at(*b, 5).Codigo, op::FJMP);
  // A false condition lands on 9, the first instruction of ELSE, and not on the jump at 8 that
  // closes the THEN branch.
  EXPECT_EQ(at(*b, 5).Valor, 9);
  EXPECT_EQ(at(*b, 8).Codigo, op::JMP);
  // The THEN branch leaves over 9 and 10, so just one of the two branches runs.
  EXPECT_EQ(at(*b, 8).Valor, 11);
  EXPECT_EQ(at(*b, 11).Codigo, op::LOAD);
  EXPECT_EQ(at(*b, 11).Valor, 3);
}

TEST(FinalCode, WhileJumpsBackToConditionAndOutAfterTheJump) {
  auto b = build("DIM x AS LONG\nWHILE x < 10\nx = x + 1\nWEND\nx = 0\n");
  ASSERT_TRUE(b->ok);
  // The jump at 10 returns to 2, where the condition loads x again, so each round tests the new
  // value. A false condition goes to 11, just past that jump.
  EXPECT_THAT(
      listed(b->compiler),
      ElementsAre("1 JMP 2", "2 LOAD var global    6 0 (X)", "3 LOAD constante     10", "4 LT_",
                  "5 FJMP 11", "6 LOAD var global    6 0 (X)", "7 LOAD constante     1", "8 ADD",
                  "9 STORE var global    6 0 (X)", "10 JMP 2", "11 LOAD constante     0",
                  "12 STORE var global    6 0 (X)", "13 FINPRG"));
}

TEST(FinalCode, ForLoopEndSequenceMatchesTheLoopTable) {
  auto b = build("DIM i AS LONG\nDIM s AS LONG\nFOR i = 1 TO 10 STEP 1\ns = i\nNEXT\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  const auto& l = b->compiler.resultado().ListaFinal;
  // The rows below index the list directly, so the length has to be right first.
  ASSERT_EQ(l.size(), 15u);
  // 2 LOAD 1, 3 STORE i (loop store), 4 LOAD i (t), 5 LOAD 10, 6 LE_ (s-1), 7 FJMP (s),
  // 8-9 body, 10 LOAD 1, 11 LOAD i, 12 ADD, 13 STORE i Modo 5 (p), 14 JMP 3, 15 FINPRG.
  struct Row {
    uint8_t codigo;
    uint8_t modo;
    int32_t valor;
    uint8_t bloque;
    uint8_t offset;
  };
  // The jump at 14 returns to the store at 3 and not to 2, so the start value 1 is not loaded
  // again. The exit at 7 leads to 15, and the comparison at 6 carries the same target along with
  // the place of i. The variable s, declared second, sits four bytes after i.
  const Row rows[] = {
      {op::JMP, 5, 2, 0, 0},       {op::LOAD, 0, 1, 255, 255},  {op::STORE, 1, 0, 6, 0},
      {op::LOAD, 1, 0, 6, 0},      {op::LOAD, 0, 10, 255, 255}, {op::LE, 0, 15, 6, 0},
      {op::FJMP, 0, 15, 255, 255}, {op::LOAD, 1, 0, 6, 0},      {op::STORE, 1, 0, 6, 4},
      {op::LOAD, 0, 1, 255, 255},  {op::LOAD, 1, 0, 6, 0},      {op::ADD, 0, 0, 0, 0},
      {op::STORE, 5, 0, 6, 0},     {op::JMP, 5, 3, 0, 0},       {op::FINPRG, 0, 0, 0, 0},
  };
  for (size_t k = 0; k < std::size(rows); ++k) {
    SCOPED_TRACE("position " + std::to_string(k + 1));
    EXPECT_EQ(l[k].Codigo, rows[k].codigo);
    EXPECT_EQ(l[k].Modo, rows[k].modo);
    EXPECT_EQ(l[k].Valor, rows[k].valor);
    EXPECT_EQ(l[k].Bloque, rows[k].bloque);
    EXPECT_EQ(l[k].Offset, rows[k].offset);
  }
  // The closing sequence belongs to no source line of its own, so its line is 0.
  for (size_t k = 10; k <= 14; ++k) EXPECT_EQ(l[k - 1].Linea, 0) << k;
  const auto lines = listed(b->compiler);
  EXPECT_THAT(lines, ::testing::Contains("12 ADD"));
  EXPECT_THAT(lines, ::testing::Contains("14 JMP 3"));
  // The store at 13 is in the list but must not be shown: the listing goes from 12 to 14.
  for (const std::string& line : lines) EXPECT_NE(line.rfind("13 ", 0), 0u) << line;
}

TEST(FinalCode, BuiltInCallIsCallLibAndUserSubIsCallToItsFirstInstruction) {
  auto b = build("SUB MISUB(p AS LONG)\nRETURN p\nENDSUB\nMISUB(1)\nBeep(1)\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  // The start of a subroutine is found by its label; 2 is the first position after the start jump.
  EXPECT_EQ(b->compiler.generador().inicioSubrutina("INI_SUB_MISUB"), 2);
  std::vector<std::string> calls;
  for (const TCodigoFinal& f : b->compiler.resultado().ListaFinal) {
    if (f.Codigo == op::CALL || f.Codigo == op::CALL_LIB) {
      calls.push_back(std::string(f.Mnemonico) + " " + std::to_string(f.Valor));
    }
  }
  // The two values differ in kind: for CALL it is a position in this list, for CALL_LIB the number
  // of the library routine.
  EXPECT_THAT(calls, ElementsAre("CALL 2", "CALL_LIB 46"));
}

TEST(FinalCode, StartJumpSkipsEverySubToAfterTheLastRet) {
  auto b = build("SUB A1()\nRETURN 1\nENDSUB\nSUB A2()\nRETURN 2\nENDSUB\nBeep(1)\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  size_t lastRet = 0;
  // Runs to the end without stopping, so lastRet keeps the RET of the second subroutine.
  for (size_t k = 1; k <= b->compiler.resultado().ListaFinal.size(); ++k) {
    if (at(*b, k).Codigo == op::RET) lastRet = k;
  }
  // Also catches a list without any RET, where lastRet is still 0.
  ASSERT_GT(lastRet, 2u);
  EXPECT_EQ(at(*b, 1).Valor, static_cast<int32_t>(lastRet + 1));
  // The main program begins by loading the argument of Beep.
  EXPECT_EQ(at(*b, lastRet + 1).Codigo, op::LOAD);
}

TEST(FinalCode, LiteralOperandValues) {
  // Each assignment takes a load and a store, so after the start jump the four literals are at
  // positions 2, 4, 6 and 8.
  auto b = build("DIM x AS LONG\nDIM f AS FLOAT\nx = 5\nf = 1.5\nx = 4294967301\nf = 0.1\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  EXPECT_EQ(at(*b, 2).Modo, 0);
  EXPECT_EQ(at(*b, 2).Valor, 5);
  // A literal has no place in memory; 255 fills both block and offset.
  EXPECT_EQ(at(*b, 2).Bloque, 255);
  EXPECT_EQ(at(*b, 2).Offset, 255);
  // The bits of 1.5 as a 32-bit float.
  EXPECT_EQ(at(*b, 4).Valor, 0x3FC00000);
  // 4294967301 is 2^32 + 5, and only the low 32 bits are kept.
  EXPECT_EQ(at(*b, 6).Valor, 5);
  // The nearest 32-bit float to 0.1, printed with 15 significant digits.
  EXPECT_THAT(listed(b->compiler), ::testing::Contains("8 LOAD constante     0.100000001490116"));
}

TEST(FinalCode, ReturnOfAnIntegerLiteralIsItsRealBits) {
  auto b = build("SUB F()\nRETURN 5\nENDSUB\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  // The literal is also loaded first, as an integer.
  ASSERT_EQ(at(*b, 2).Codigo, op::LOAD);
  EXPECT_EQ(at(*b, 2).Valor, 5);
  ASSERT_EQ(at(*b, 3).Codigo, op::RET);
  // 5.0 as a 32-bit float, although the load just before holds the plain integer 5.
  EXPECT_EQ(at(*b, 3).Valor, 0x40A00000);
  // The listing still shows the number as written, not its bits.
  EXPECT_EQ(listed(b->compiler).at(2), "3 RET constante     5");
}

TEST(FinalCode, SecondParameterLoadsInParameterMode) {
  auto b = build("DIM x AS LONG\nSUB F(a AS LONG, b AS LONG)\nRETURN b\nENDSUB\nx = F(1, 2)\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  // Returning a parameter needs no load before it: the RET at 2 names the place itself, block 0
  // and offset 2 for b.
  const TCodigoFinal& ret = at(*b, 2);
  EXPECT_EQ(ret.Codigo, op::RET);
  EXPECT_EQ(ret.Modo, kModoParametro);
  EXPECT_EQ(ret.Bloque, 0);
  EXPECT_EQ(ret.Offset, 2);
  EXPECT_EQ(listed(b->compiler).at(1), "2 RET parametro\t\t 0 2 ()");
}

TEST(FinalCode, StringConstantLoadsByItsNumber) {
  // The two strings are loaded by their order of appearance, 0 and 1, and PRINT then states how
  // many items it takes.
  auto b = build("PRINT(1, 2, \"AB\", \"CD\")\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  EXPECT_EQ(at(*b, 2).Modo, kModoGlobal);
  EXPECT_EQ(at(*b, 2).Bloque, 0);
  EXPECT_EQ(at(*b, 2).Offset, 0);
  EXPECT_EQ(at(*b, 3).Offset, 1);
  EXPECT_THAT(listed(b->compiler),
              ElementsAre("1 JMP 2", "2 LOAD CONST_ARRAY_OF_CHAR Offset 0",
                          "3 LOAD CONST_ARRAY_OF_CHAR Offset 1",
                          "4 PRINT items a imprimir 2 linea 1 col 2", "5 FINPRG"));
  const auto pane = utf8(b->compiler.resultado().CodigoFinal);
  const auto rom = std::find(pane.begin(), pane.end(), "Rom cte \"AB\" tamaño 4");
  // Must hold before the lines after it are read.
  ASSERT_NE(rom, pane.end());
  // The characters are numbered from 2, which is why two letters give a size of 4.
  EXPECT_EQ(*(rom + 1), "2 A");
  EXPECT_EQ(*(rom + 2), "3 B");
}

TEST(FinalCode, InstructionListingHasLineHeaders) {
  auto b = build("DIM x AS LONG\nx = 1\n\nx = 2\n");
  ASSERT_TRUE(b->ok);
  const auto pane = utf8(b->compiler.resultado().CodigoFinal);
  const auto first = std::find(pane.begin(), pane.end(), "linea 2");
  ASSERT_NE(first, pane.end());
  EXPECT_EQ(*(first - 1), "");
  EXPECT_EQ(*(first + 1), "*================*");
  EXPECT_EQ(*(first + 2), "2 LOAD constante     1");
  EXPECT_THAT(pane, ::testing::Contains("linea 4"));
  EXPECT_THAT(pane, ::testing::Contains("var X @6,0"));
}

TEST(FinalCode, ListingNamesPlacesWithNamesOfEveryLength) {
  // The shortest and the longest name allowed; both must appear whole between the parentheses.
  for (const size_t length : {size_t{1}, kMaxNombre}) {
    const std::string name(length, 'V');
    auto b = build("DIM " + name + " AS LONG\n" + name + " = 70000\n");
    ASSERT_TRUE(b->ok) << length;
    EXPECT_THAT(listed(b->compiler),
                ElementsAre("1 JMP 2", "2 LOAD constante     70000",
                            "3 STORE var global    6 0 (" + name + ")", "4 FINPRG"));
  }
}

TEST(FinalCode, LineMapsSkipMarkerLines) {
  auto b = build("DIM x AS LONG\nIF x > 1 THEN\nx = 1\nENDIF\n");
  ASSERT_TRUE(b->ok);
  const auto& l = b->compiler.resultado().ListaFinal;
  // 5 is the THEN's FJMP with line 0: the condition's line shows.
  ASSERT_EQ(l.at(4).Codigo, op::FJMP);
  EXPECT_EQ(l.at(4).Linea, 0);
  EXPECT_EQ(LineaDeInstruccion(l, 5), 2);
  EXPECT_EQ(LineaDeInstruccion(l, 6), 3);
  // Position 0 gives 0, a position past the end counts as the last one, and an empty list gives 0
  // for any position.
  EXPECT_EQ(LineaDeInstruccion(l, 0), 0);
  EXPECT_EQ(LineaDeInstruccion(l, 1000), LineaDeInstruccion(l, static_cast<int>(l.size())));
  EXPECT_EQ(LineaDeInstruccion({}, 3), 0);
  EXPECT_EQ(InstruccionDeLinea(l, 3), 6);
  EXPECT_EQ(InstruccionDeLinea(l, 2), 2);
  EXPECT_EQ(InstruccionDeLinea(l, 1), 0);
}

TEST(FinalCode, MissingWhileLabelEndsGenerationWithError27) {
  auto b = build("DIM x AS LONG\nWHILE x < 1\nWEND\n");
  ASSERT_TRUE(b->ok);
  // Drop the WHILE marker and generate again from the same intermediate list.
  auto& lista = b->compiler.parser().ListaIntermedia;
  std::erase_if(lista, [](const TCodigoIntermedio& i) { return i.Codigo == op::WHILE; });
  // A reference, so it also shows the lines that the second generation adds; the saved size marks
  // where they begin.
  const std::vector<std::string>& compilador = b->compiler.resultado().Compilador;
  const size_t before = compilador.size();
  b->compiler.GenerarCodigoFinal({});
  EXPECT_THAT(
      std::vector<std::string>(compilador.begin() + static_cast<long>(before), compilador.end()),
      ElementsAre("Error 27: no encuentro la etiqueta WEND1"));
  EXPECT_TRUE(b->compiler.resultado().FalloCompilacion);
  // The error ends the generation early, so the list is left without its closing instruction.
  EXPECT_NE(b->compiler.resultado().ListaFinal.back().Codigo, op::FINPRG);
}

TEST(FinalCode, TelephoneNumberAboveInt32IsAConversionError) {
  veltra::testing::RecordingUi ui;
  Compiler c(ui);
  // The number is one more than the largest int32. The first stage accepts it; the conversion
  // takes place in the final code, which throws instead of writing to the pane.
  ASSERT_TRUE(c.Compilar({}, "EnviaSms(2147483648, 1)\r\n"));
  EXPECT_THROW(c.GenerarCodigoFinal({}), std::invalid_argument);
}

}  // namespace
}  // namespace veltra::compiler::testing
