/*
 * Checks the byte image that a compile writes for the controller, and the summary that closes the
 * message pane. Most tests hand source text, and where needed a project model and AjustesImagen,
 * to the fixture's build, then read image bytes, result panes and recorded messages or clipboard
 * from the object it returns. The offsets rest on one layout: a 197-byte header, 7 bytes for an
 * instruction, the string constants, a checksum and a pad byte when the length would be odd. Two
 * Summary tests go on working with a Compiler that has already finished a compile, so there the
 * order of calls matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "tests/compiler/backend_fixture.h"
#include "tests/compiler/compiler_fixture.h"
#include "util/text_encoding.h"

namespace veltra::compiler::testing {
namespace {

using ::testing::ElementsAre;

// Start address of the image. The buffer is indexed by absolute address, so byte n of the image is
// bytes[kBasic + n].
constexpr int32_t kBasic = 16384;

// The image of a program of only the start jump and FINPRG with the default project.
std::vector<uint8_t> emptyProgramImage() {
  // Length 212 (0xD4), low byte first, then 2 instructions and 10 units of 5 bytes, a code and
  // four modules. They fill bytes 5 to 54. The count of 20 timers follows at 55 with 2 bytes for a
  // timer, and the count of 20 schedules at 96 with 5 bytes for a schedule, so instructions start
  // at 97 + 100 = 197.
  std::vector<uint8_t> b = {0xD4, 0x00, 2, 0, 10};
  for (uint8_t unit = 0; unit < 10; ++unit) b.insert(b.end(), {unit, 0, 0, 0, 0});
  b.push_back(20);
  b.insert(b.end(), 40, 0);
  b.push_back(20);
  b.insert(b.end(), 100, 0);
  b.insert(b.end(), {0x0C, 0, 5, 2, 0, 0, 0});  // JMP 2
  b.insert(b.end(), {0x0D, 0, 0, 0, 0, 0, 0});  // FINPRG
  b.push_back(0);                               // no string constants
  b.push_back(0x81);                            // 2 + 10 + 45 + 20 + 20 + 12 + 5 + 2 + 13
  b.push_back(0);                               // pad to an even length
  return b;
}

// The length field holds 212, the offset of the checksum. Checksum and pad come on top of it,
// which gives 214 bytes. The header takes 197 and the two instructions 14, leaving the string
// count at 211.
TEST(Image, EmptyProgramIs214BytesWithLengthChecksumAndPad) {
  auto b = build("");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  EXPECT_EQ(b->imagen.InicioImagen, kBasic);
  EXPECT_EQ(b->imagen.FinImagen - b->imagen.InicioImagen, 214);
  EXPECT_EQ(bytes(b->imagen), emptyProgramImage());
  EXPECT_EQ(b->compiler.resultado().InicioInstrucciones, kBasic + 197);
}

TEST(Image, Memo1ListsLittleEndianWordsWithAnEmptyLineAfterEachInstruction) {
  auto b = build("");
  ASSERT_TRUE(b->ok);
  const auto& memo = b->compiler.resultado().Memo1;
  // 214 bytes make 107 words, and the two instructions add one blank line apiece.
  ASSERT_EQ(memo.size(), 107u + 2u);
  EXPECT_EQ(memo[0], "\tdata 0x00D4");
  EXPECT_EQ(memo[1], "\tdata 0x0002");
  EXPECT_EQ(memo[2], "\tdata 0x000A");
  EXPECT_EQ(std::count(memo.begin(), memo.end(), ""), 2);
  EXPECT_EQ(memo.back(), "\tdata 0x0081");
}

TEST(Image, HeaderCarriesZurModulesTimersAndSchedules) {
  project::ProjectModel model;
  model.SGZurs[0].codigo = "5";
  model.SGZurs[0].modulos = {"SALIDA LOGICA", " ENTRADA LOGICA ", "NADA", ""};
  model.SGZurs[1].codigo = "x";
  model.SGZurs[1].modulos = {"SALIDA LOGICA TEMPORIZADA", "CONTADOR RAPIDO", "otra",
                             "ENTRADA ANALOGICA"};
  model.SGTemporizadores[0].conteo = " 300 ";
  model.SGTemporizadores[1].conteo = "99999";  // above 16 bits: the longest count it holds
  model.SGTemporizadores[2].conteo = "abc";
  model.SGHorarios[0].horaInicio = "8";
  model.SGHorarios[0].minutosInicio = "30";
  model.SGHorarios[0].horaFin = "17";
  model.SGHorarios[0].minutosFin = "45";
  model.SGHorarios[0].dias = "34";
  auto b = build("", model);
  ASSERT_TRUE(b->ok);
  const auto image = bytes(b->imagen);
  auto slice = [&](size_t from, size_t n) {
    return std::vector<int>(image.begin() + static_cast<long>(from),
                            image.begin() + static_cast<long>(from + n));
  };
  // Module names are trimmed before they are matched, and an unknown or empty name becomes 0, as
  // does the unit code "x", which is not a number.
  EXPECT_THAT(slice(5, 10), ElementsAre(5, 1, 2, 0, 0, 0, 7, 6, 0, 3));
  // Timers start at byte 56, after their count. 300 is 0x012C, stored as 2C 01; 99999 is held at
  // 0xFFFF and "abc" gives 0.
  EXPECT_THAT(slice(56, 6), ElementsAre(0x2C, 0x01, 0xFF, 0xFF, 0, 0));
  // A schedule is stored end first: end minute, end hour, start minute, start hour, days.
  EXPECT_THAT(slice(97, 5), ElementsAre(45, 17, 30, 8, 34));
}

TEST(Image, StringConstantsStoreDegreeSignAsDisplayCode) {
  auto b = build("PRINT(1, 1, \"ºC\", \"\")\n");
  ASSERT_TRUE(b->ok) << ::testing::PrintToString(utf8(b->compiler.resultado().Compilador));
  const auto image = bytes(b->imagen);
  // The string block follows the last instruction, so its offset depends on the instruction count.
  // It holds the number of strings, then a length and the characters for each: here 2, then 2 DF
  // 43, then 0 for the empty string.
  const size_t strings = 197 + 7 * b->compiler.resultado().ListaFinal.size();
  EXPECT_THAT(std::vector<int>(image.begin() + static_cast<long>(strings),
                               image.begin() + static_cast<long>(strings + 5)),
              ElementsAre(2, 2, 0xDF, 0x43, 0));
  bool replacedInTable = false;
  for (int k = 1; k <= b->compiler.symbols().TablaSimbolos.count(); ++k) {
    // Names of string constants keep their quotes in the table, which is indexed from 1. The
    // literal is split after \xDF because C is a hex digit and would be read as part of the
    // escape.
    replacedInTable |= b->compiler.symbols().TablaSimbolos[k].Nombre ==
                       "\"\xDF"
                       "C\"";
  }
  EXPECT_TRUE(replacedInTable);
  // The checksum is the sum of every byte after the length, up to L - 1.
  const size_t length = image[0] | (image[1] << 8);
  // The length is also the offset of the checksum, so the size is length + 1, plus a pad byte when
  // that is odd.
  EXPECT_EQ(image.size(), length + 1 + (length + 1) % 2);
  const int sum = std::accumulate(image.begin() + 2, image.begin() + static_cast<long>(length), 0);
  EXPECT_EQ(image[length], sum % 256);
}

TEST(Image, InstructionEncodingByMode) {
  auto b = build("DIM x AS INTEGER\nx = 300\n");
  ASSERT_TRUE(b->ok);
  const auto image = bytes(b->imagen);
  // Byte 204 is the second instruction, since the start jump takes 197 to 203. The last four bytes
  // of an instruction carry the operand: 300 as 2C 01 00 00, or block 6 and offset 0 for the
  // variable.
  EXPECT_THAT(std::vector<int>(image.begin() + 204, image.begin() + 218),
              ElementsAre(0x01, 0x05, 0x00, 0x2C, 0x01, 0x00, 0x00,    // LOAD 300
                          0x00, 0x01, 0x01, 0x06, 0x00, 0x00, 0x00));  // STORE X @6,0
}

struct TooLargeCase {
  const char* name;
  int32_t basic;
  int32_t bios;
};

class TooLarge : public ::testing::TestWithParam<TooLargeCase> {};

// An image reaching the end of the program area fails, leaves an empty image and writes
// nothing past the buffer, wherever the area lies.
TEST_P(TooLarge, FailsWithEmptyImage) {
  const TooLargeCase& c = GetParam();
  // Six instructions come out of this program: the start jump, two LOAD and STORE pairs, and
  // FINPRG. They end at offset 197 + 42 = 239, where the string count goes.
  auto b = build("DIM x AS LONG\nx = 1\nx = 2\n", {}, {c.basic, c.bios, false});
  EXPECT_FALSE(b->ok);
  EXPECT_TRUE(b->compiler.resultado().FalloCompilacion);
  EXPECT_EQ(utf8(b->compiler.resultado().Compilador).back(), ">>>>>> Programa demasiado grande. ");
  EXPECT_TRUE(b->imagen.vacia());
  EXPECT_EQ(b->imagen.InicioImagen, b->imagen.FinImagen);
}

// The limits are derived from those six instructions. In the first case the fifth ends exactly at
// the Bios address; in the second the string count at 239 ends at 240, which is that address. Both
// fail, because the end must stay below it. The last three cases put the area at or beyond the top
// of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(
    Image, TooLarge,
    ::testing::Values(TooLargeCase{"InstructionsEndAtBios", kBasic, kBasic + 197 + 7 * 5},
                      TooLargeCase{"StringCountReachesBios", kBasic, kBasic + 197 + 7 * 6 + 1},
                      TooLargeCase{"HeaderPastBios", kBasic, kBasic + 100},
                      TooLargeCase{"AreaAtTopOfBuffer", 65500, 65535},
                      TooLargeCase{"StartAtBufferEnd", 65538, 65535},
                      TooLargeCase{"BiosBeyondBuffer", 65500, 70000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Image, ChecksumAndPadMayFollowTheLastAreaByte) {
  // L = 212: fits when Inicio_Bios lies past it, whatever follows.
  EXPECT_TRUE(build("", {}, {kBasic, kBasic + 213, false})->ok);
  // Moving the limit one byte down makes it equal to the end of the string count, which is already
  // too far.
  EXPECT_FALSE(build("", {}, {kBasic, kBasic + 212, false})->ok);
  // At the top of the 16-bit space the checksum and pad bytes still land in the buffer.
  auto top = build("", {}, {65535 - 213, 65535, false});
  // From 65322 the checksum lands on 65534 and the pad on 65535, so FinImagen, one past the last
  // byte, is 65536.
  ASSERT_TRUE(top->ok);
  EXPECT_EQ(top->imagen.FinImagen, 65536);
  EXPECT_EQ(bytes(top->imagen), emptyProgramImage());
}

TEST(Image, CopyHexToClipBoardSendsTheListing) {
  auto b = build("", {}, {kBasic, 57344, true});
  ASSERT_TRUE(b->ok);
  ASSERT_EQ(b->ui.clipboard.size(), 1u);
  // The third AjustesImagen field turns the copy on. Lines are joined with CR LF, and rfind from
  // position 0 tests for a prefix.
  EXPECT_EQ(b->ui.clipboard[0].rfind("\tdata 0x00D4\r\n\tdata 0x0002\r\n", 0), 0u);
  EXPECT_TRUE(build("")->ui.clipboard.empty());
}

// A host that reads fewer panes gets the same program: instructions with their lines, image,
// summary and clipboard; only the panes it left out stay empty.
TEST(Summary, PanesLeftOutChangeNothingElse) {
  const std::string program =
      "DIM x AS LONG\nDIM a[3] AS BYTE\nSUB F(p AS LONG)\nx = p\nRETURN x\nENDSUB\n"
      "FOR x = 1 TO 9 STEP 2\nIF x > 3 THEN\nPRINT(1, 1, \"ºC\", x)\nELSE\na[x] = F(x)\n"
      "ENDIF\nNEXT\nWHILE x < 20\nx = x + 1\nWEND\n";
  const AjustesImagen ajustes{kBasic, 57344, true};
  auto all = build(program, {}, ajustes);
  ASSERT_TRUE(all->ok);
  auto none = std::make_unique<Build>();
  // The switches are set before compiling, so this Build is driven by hand instead of through
  // build().
  none->compiler.listings = {false, false, false, false};
  none->ok =
      none->compiler.CompilarPrograma({}, util::utf8ToCp1252(program), ajustes, none->imagen);
  ASSERT_TRUE(none->ok);
  EXPECT_EQ(none->compiler.resultado().Compilador, all->compiler.resultado().Compilador);
  EXPECT_EQ(bytes(none->imagen), bytes(all->imagen));
  EXPECT_EQ(none->ui.clipboard, all->ui.clipboard);
  ASSERT_EQ(none->compiler.resultado().ListaFinal.size(),
            all->compiler.resultado().ListaFinal.size());
  for (size_t k = 0; k < all->compiler.resultado().ListaFinal.size(); ++k) {
    EXPECT_EQ(none->compiler.resultado().ListaFinal[k].Linea,
              all->compiler.resultado().ListaFinal[k].Linea)
        << k;
  }
  // Guards the loop above: equal line numbers would prove little if they were simply left at 0.
  EXPECT_NE(all->compiler.resultado().ListaFinal.back().Linea, 0);
  for (const auto* pane :
       {&none->compiler.resultado().Parser, &none->compiler.resultado().CodigoIntermedio,
        &none->compiler.resultado().CodigoFinal}) {
    EXPECT_TRUE(pane->empty());
  }
  EXPECT_FALSE(all->compiler.resultado().Parser.empty());
}

// Variables that do not fit block 6 would stay at 255,255 and the program would write memory
// it does not own: the compile fails after its message, without a summary.
TEST(Summary, VariablesOverflowingBlockSixFailTheCompile) {
  auto full = build("DIM a[255] AS BYTE\nDIM b AS BYTE\na[0] = b\n");
  EXPECT_FALSE(full->ok);
  EXPECT_TRUE(full->compiler.resultado().FalloCompilacion);
  EXPECT_EQ(full->ui.messages, (std::vector<std::string>{"Memoria llena"}));
  EXPECT_EQ(utf8(full->compiler.resultado().Compilador).back(),
            "12:00:00 Generadas Instrucciones Finales");
  ASSERT_EQ(full->compiler.resultado().Diagnosticos.size(), 1u);
  EXPECT_EQ(full->compiler.resultado().Diagnosticos[0].linea, 2);
  EXPECT_EQ(full->compiler.resultado().Diagnosticos[0].columna, 5);
  // 255 bytes fit: offsets 0 to 254.
  auto fits = build("DIM a[254] AS BYTE\nDIM b AS BYTE\na[0] = b\n");
  EXPECT_TRUE(fits->ok);
  EXPECT_TRUE(fits->ui.messages.empty());
}

TEST(Summary, CorrectProgramEndsWithTheSummary) {
  project::ProjectModel model;
  model.FicheroProyecto = "/tmp/obra/planta.kvx";
  auto b = build("", model, {kBasic, kBasic + 197 + 117, false});
  ASSERT_TRUE(b->ok);
  // Free: (314 - 214) / (314 - 197) = 85.47%.
  EXPECT_THAT(utf8(b->compiler.resultado().Compilador),
              ElementsAre("12:00:00 ...Compilando...", "12:00:00 Sintaxis Comprobada",
                          "12:00:00 Generadas Instrucciones Temporales",
                          "12:00:00 Generadas Instrucciones Finales",
                          "12:00:00 Generado código interpretable", "====================",
                          "12:00:00 planta.kvx  Comprobado. Compilado sin errores. ",
                          "Nº de instrucciones: 2", "Memoria libre: 85%", "",
                          "Puede transferir al programa al regulador mediante el menú "
                          "Programa->Transferir o bien mediante la Tecla F10"));
  auto full = build("");
  // The default image uses 17 bytes beyond the header, so the 100% comes from rounding.
  EXPECT_EQ(utf8(full->compiler.resultado().Compilador).at(8), "Memoria libre: 100%");
}

TEST(Summary, CompilingTwiceGivesTheSameResults) {
  auto b = build("DIM x AS LONG\nIF x > 1 THEN\nPRINT(1, 1, \"ºC\")\nENDIF\n");
  ASSERT_TRUE(b->ok);
  // Copies are taken because the second compile overwrites the results held by the same Compiler.
  const auto image = bytes(b->imagen);
  const auto memo = b->compiler.resultado().Memo1;
  const auto final = b->compiler.resultado().CodigoFinal;
  const int32_t fjmp = b->compiler.generador().construccion(1)->fjmp;
  // The same program as above, already in CP1252 with CR LF line ends; 0xBA is the º.
  ASSERT_TRUE(b->compiler.CompilarPrograma({},
                                           "DIM x AS LONG\r\nIF x > 1 THEN\r\nPRINT(1, 1, \"\xBA"
                                           "C\")\r\nENDIF\r\n",
                                           {}, b->imagen));
  EXPECT_EQ(bytes(b->imagen), image);
  EXPECT_EQ(b->compiler.resultado().Memo1, memo);
  EXPECT_EQ(b->compiler.resultado().CodigoFinal, final);
  EXPECT_EQ(b->compiler.generador().construccion(1)->fjmp, fjmp);
  // Constructs are numbered from 1 again in the second compile. A leftover entry would push the IF
  // to number 2.
  EXPECT_EQ(b->compiler.generador().construccion(2), nullptr);
}

TEST(Summary, FailedFinalCodeWritesNoSummaryButKeepsThePartialImage) {
  auto b = build("DIM x AS LONG\nWHILE x < 1\nWEND\n");
  ASSERT_TRUE(b->ok);
  // Removing the WHILE marker leaves DOWHILE and WEND without the start of their loop, which makes
  // the final code stage fail.
  std::erase_if(b->compiler.parser().ListaIntermedia,
                [](const TCodigoIntermedio& i) { return i.Codigo == op::WHILE; });
  b->compiler.GenerarCodigoFinal({});
  EXPECT_TRUE(b->compiler.BtnGeneraCodigosHexaClick({}, {}, b->imagen));
  EXPECT_FALSE(b->imagen.vacia());
  // Byte 2 is the low byte of the instruction count, so the partial image still describes the
  // instructions that were generated.
  EXPECT_EQ(b->imagen.bytes[static_cast<size_t>(kBasic) + 2],
            b->compiler.resultado().ListaFinal.size());
}

}  // namespace
}  // namespace veltra::compiler::testing
