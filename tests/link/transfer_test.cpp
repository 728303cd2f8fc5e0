/*
 * Runs whole program transfers through ControllerLink against a simulated bus, then compares the
 * blocks sent, the flash, the log and the messages. GrabarPrograma reads a block, programs it if
 * it differs and verifies it; on success it ends programming, resets the controller and scans
 * again. Tests disturb the line through the bus hooks drop and rejectWrite. The flag rs chooses
 * the link, RS or Q5, and with it blocks of 32 or 16 bytes. FlagAbortar is not part of the fixture
 * and outlives a test, so several tests clear it themselves.
 */
#include <gtest/gtest.h>

#include <random>

#include "link/memory_map.h"
#include "tests/link/link_fixture.h"

namespace veltra::link {
namespace {

using testing::FakeBus;
using testing::LinkFixture;
using Kind = FakeBus::Kind;
using Blocks = std::vector<std::pair<uint16_t, uint8_t>>;

// A found controller and an image, ready for "Grabar programa".
struct Transfer : LinkFixture {
  // The list and the selected code are filled by hand as a scan would leave them; with an empty
  // list GrabarPrograma would scan and return without programming. The range 7 to 7 limits the
  // scan after a transfer to this controller. The bus owns the controller, and the pointer only
  // gives access to its flash and state.
  Transfer(bool rs, int reintentos, uint32_t inicio, std::vector<uint8_t> bytes, bool bios = false)
      : LinkFixture(rs, reintentos, 7, 7), image(std::move(bytes)), start(inicio) {
    controller = &bus.Add(7, bios);
    // The parameter bytes has been moved from by now, so the member is passed.
    SetImage(inicio, image);
    com->ListaCodigos.push_back({7, bios});
    com->CodigoRegulador = 7;
  }
  bool FlashHoldsImage() const {
    return std::equal(image.begin(), image.end(), controller->flash.begin() + start);
  }
  std::vector<uint8_t> image;
  uint32_t start;
  FakeBus::Controller* controller;
};

TEST(Transfer, ProgramsEveryBlockVerifiesItThenStopsResetsAndScansAgain) {
  for (bool rs : {true, false}) {
    Transfer t(rs, 3, 0x4000, LinkFixture::Pattern(100));
    EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
    EXPECT_TRUE(t.FlashHoldsImage());
    // A short final block carries one byte more than the image has left: after 96 of the 100 bytes
    // 4 remain, and 5 are sent. An image that is a multiple of the block size, such as 128 bytes
    // on RS, has no such block.
    const Blocks expected = rs ? Blocks{{0x4000, 32}, {0x4020, 32}, {0x4040, 32}, {0x4060, 5}}
                               : Blocks{{0x4000, 16}, {0x4010, 16}, {0x4020, 16}, {0x4030, 16},
                                        {0x4040, 16}, {0x4050, 16}, {0x4060, 5}};
    EXPECT_EQ(t.bus.programmed, expected) << rs;
    // EEPROM byte 2 := 1, stop before and reset after, on the window's code.
    EXPECT_EQ(t.bus.eepromWrites,
              (std::vector<std::array<int, 3>>{{7, kEepromMarcaTransferencia, 1}}));
    EXPECT_EQ(t.bus.byteWrites, (std::vector<std::array<int, 4>>{{7, 7, 0, 0}, {7, 7, 0, 2}}));
    EXPECT_EQ(t.bus.count[Kind::End], 1);
    EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Equipo programado"});
    EXPECT_TRUE(t.ui.controls);
    EXPECT_EQ(t.ui.closed, 1);
    // Captions at positions that are multiples of 100 (decimal): 0x4010 = 16400.
    EXPECT_EQ(t.ui.captions.front(), rs ? "Tiempo total 0 s" : "0x4010 0 s");
    // On RS the positions are 16384, 16416, 16448 and 16480, none a multiple of 100, so there the
    // total is already the first caption.
    EXPECT_EQ(t.ui.captions.back().rfind("Tiempo total ", 0), 0u);
    // The scan after the transfer finds the controller back in its firmware.
    EXPECT_EQ(t.com->ListaCodigos, (std::vector<TVLNEscuchado>{{7, false}}));
    const std::string link = rs ? "RS" : "Q5";
    EXPECT_TRUE(
        t.ui.Logged("Petición " + link +
                    " código tipo LOADER como chequeo pasa a bios del código: 7 - Reintento: 1"));
    EXPECT_TRUE(t.ui.Logged("Envio programa LOADER Posicion: 4020 - Reintento: 1"));
    EXPECT_TRUE(t.ui.Logged("Solicitud bloque programa LOADER Posicion: 4020"));
    EXPECT_TRUE(t.ui.Logged(link + " Bloque comprobado correcto"));
    EXPECT_TRUE(t.ui.Logged("Reintento 1 Solicito bloque antes de borrarlo. Posicion: 4000"));
    // This line gives the position in decimal, 16384 = 0x4000, while the block header and the log
    // use hexadecimal.
    EXPECT_EQ(t.ui.resumen[0], "Bloque incorrecto 16384");
    EXPECT_EQ(t.ui.resumen[1], std::string(35, '_'));
    EXPECT_EQ(t.ui.resumen[2], "Bloque Posicion: 4000 - Reintento: 1");
    EXPECT_GE(t.ui.waited.count(), 300 + 250 + 200 + 500);
  }
}

TEST(Transfer, FortyBytesOnQc5GoInBlocksOfSixteenSixteenAndNine) {
  Transfer t(false, 3, 0x1000, LinkFixture::Pattern(40));
  t.com->InicioBasic = 0x1000;
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  // After two blocks of 16, 8 bytes remain and the short last block takes one more.
  EXPECT_EQ(t.bus.programmed, (Blocks{{0x1000, 16}, {0x1010, 16}, {0x1020, 9}}));
  EXPECT_TRUE(t.FlashHoldsImage());
}

TEST(Transfer, TheLastBlockNeverReachesPastTheProgramArea) {
  Transfer t(true, 3, 57344 - 40, LinkFixture::Pattern(40));
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  // After the first 32 bytes 8 remain. The extra byte of a short block would lie at 57344, beyond
  // the area, so here the block stays at 8.
  EXPECT_EQ(t.bus.programmed, (Blocks{{57344 - 40, 32}, {57344 - 8, 8}}));
}

TEST(Transfer, ASecondTransferOfTheSameImageOnlyReads) {
  Transfer t(true, 3, 0x4000, LinkFixture::Pattern(300));
  ASSERT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  const size_t programmed = t.bus.programmed.size();
  t.ui.textos.clear();
  ASSERT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(t.bus.programmed.size(), programmed);
  // 0x4120 is the tenth and last block: 0x4000 plus 9 blocks of 32 bytes.
  EXPECT_TRUE(t.ui.Logged("Bloque correcto, no es necesario Borrar y programar. Posicion: 4120"));
  // The test clears only textos, so an empty summary means the second transfer cleared the old one
  // and added nothing.
  EXPECT_TRUE(t.ui.resumen.empty());
}

TEST(Transfer, ABlockAtPositionZeroIgnoresItsFirstFourBytes) {
  Transfer t(true, 3, 0, LinkFixture::Pattern(8));
  Trama answer;
  // The reply is built by hand: its total length of 12, the position with the low byte first,
  // eight data bytes from index 3, and at index 11 the sum of the eleven bytes before it, modulo
  // 256. The four 0xEE bytes differ from the image on purpose.
  const std::vector<uint8_t> head = {12, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
  std::copy(head.begin(), head.end(), answer.buffer.begin());
  for (int k = 4; k < 8; ++k) answer[3 + k] = t.image[k];
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(sum + answer[i]);
  answer[11] = sum;
  EXPECT_TRUE(t.link->ComprobarBloque(0, 8, answer));
  EXPECT_EQ(t.ui.textos.back(), "RS Bloque comprobado correcto");
  // Anywhere else the same bytes differ, and the log shows both sides.
  t.SetImage(0x4000, t.image);
  answer[1] = 0x00;
  answer[2] = 0x40;
  // Only the high byte of the position changed, from 0 to 0x40, so the sum grows by exactly that.
  // With a stale sum the frame would fail on its check byte and not on its data.
  answer[11] = static_cast<uint8_t>(sum + 0x40);
  EXPECT_FALSE(t.link->ComprobarBloque(0x4000, 8, answer));
  const size_t n = t.ui.textos.size();
  EXPECT_EQ(t.ui.textos[n - 3], "RS Fallo Esperado/recibido  Bloque 4000 Tamaño 8");
  char expected[64];
  std::snprintf(expected, sizeof expected, " %02X,%02X,%02X,%02X", t.image[0], t.image[1],
                t.image[2], t.image[3]);
  // Twelve characters cover four bytes: a blank, four pairs of digits and three commas.
  EXPECT_EQ(t.ui.textos[n - 2].substr(0, 12), expected);
  EXPECT_EQ(t.ui.textos[n - 1].substr(0, 12), " EE,EE,EE,EE");
}

TEST(Transfer, AWrongCheckByteFailsWithoutAMismatchLine) {
  Transfer t(false, 2, 0x4000, LinkFixture::Pattern(16));
  t.bus.badReadSum = true;
  t.controller->bios = true;
  t.controller->flash[0x4000 + 3] = t.image[3];
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Fallida);
  // A reply with a bad check byte gives no verdict on its data, so neither the mismatch line nor
  // the success line may appear.
  for (const auto& line : t.ui.textos) {
    EXPECT_EQ(line.find("Fallo Esperado/recibido"), std::string::npos);
    EXPECT_EQ(line.find("comprobado correcto"), std::string::npos);
  }
  // Only the replies to reads are spoilt; the writes themselves arrive.
  EXPECT_TRUE(t.FlashHoldsImage()) << "written, never verified";
}

TEST(Transfer, RetriesZeroProgramsNothingAndStillEnds) {
  Transfer t(true, 0, 0x4000, LinkFixture::Pattern(64));
  t.bus.drop = [](Kind kind, uint16_t address) { return kind == Kind::Read && address == 0x4020; };
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  // The retry setting bounds the write attempts of a block, so zero means that no block is sent.
  EXPECT_TRUE(t.bus.programmed.empty());
  EXPECT_EQ(t.bus.count[Kind::Read], 1 + 3) << "mismatch at the page start, then three unanswered";
  // The scan that follows makes no pass either.
  EXPECT_EQ(t.ui.messages,
            (std::vector<std::string>{"Equipo programado", "No se ha detectado regulador"}));
}

TEST(Transfer, AFailedBlockIsRewrittenFromItsPageStart) {
  Transfer t(true, 1, 0x4000, LinkFixture::Pattern(128));
  bool once = true;
  // Refuses 0x4020 a single time. With one attempt per block that is a failed block, and work
  // resumes at 0x4000, the start of its page, so the first two blocks appear twice in the list.
  // The refused write is listed as well.
  t.bus.rejectWrite = [&](uint16_t address) {
    const bool reject = address == 0x4020 && once;
    if (reject) once = false;
    return reject;
  };
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(
      t.bus.programmed,
      (Blocks{{0x4000, 32}, {0x4020, 32}, {0x4000, 32}, {0x4020, 32}, {0x4040, 32}, {0x4060, 32}}));
  EXPECT_TRUE(t.FlashHoldsImage());
}

TEST(Transfer, CompletesOnALineThatDropsFivePercentOfFrames) {
  for (bool rs : {true, false}) {
    Transfer t(rs, 3, 0x4000, LinkFixture::Pattern(2000));
    // Fixed seeds repeat the same losses on each run. The hook holds the generator by reference,
    // so its sequence continues from frame to frame.
    std::mt19937 rng(rs ? 5 : 6);
    t.bus.drop = [&](Kind, uint16_t) { return std::uniform_int_distribution<>(0, 99)(rng) < 5; };
    EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado) << rs;
    EXPECT_TRUE(t.FlashHoldsImage()) << rs;
  }
}

TEST(Transfer, AControllerThatNeverAnswersEndsAfterTenFailedBlocks) {
  for (bool rs : {true, false}) {
    Transfer t(rs, 2, 0x4000, LinkFixture::Pattern(500));
    t.bus.drop = [](Kind, uint16_t) { return true; };
    EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Fallida);
    EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Error no se puede transferir el programa"});
    EXPECT_TRUE(FlagAbortar);
    EXPECT_FALSE(t.ui.controls) << "Salir enables them";
    EXPECT_EQ(t.bus.count[Kind::End], 0);
    // The one write is the stop sent before programming; the bus records it although the frame is
    // dropped.
    EXPECT_EQ(t.bus.byteWrites.size(), 1u) << "no reset";
    EXPECT_EQ(t.bus.count[Kind::EnterBios], 3);
    // Each failed block uses up its 2 attempts and the tenth failure gives up, so 20 frames are
    // sent.
    EXPECT_EQ(t.bus.count[Kind::Program], 10 * 2);
    // A failed transfer leaves the flag set; it must not carry over into the next pass or test.
    FlagAbortar = false;
  }
}

TEST(Transfer, ABlockThatNeverTakesEndsTheTransferInsteadOfLooping) {
  Transfer t(true, 2, 0x4000, LinkFixture::Pattern(128));
  // Unlike a single refusal, this one lasts. Each failure sends the transfer back to 0x4000, which
  // takes without trouble, so a failure count that any good block reset would go round this page
  // forever.
  t.bus.rejectWrite = [](uint16_t address) { return address == 0x4020; };
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Fallida);
  EXPECT_EQ(t.ui.messages, std::vector<std::string>{"Error no se puede transferir el programa"});
  FlagAbortar = false;
}

TEST(Transfer, TheAbortFlagStopsWithoutEndOfProgrammingOrReset) {
  Transfer t(true, 3, 0x4000, LinkFixture::Pattern(300));
  // The hook serves as a trigger and loses nothing: it raises the flag while the frame for 0x4040
  // is on its way. That block is still written, and no later one follows.
  t.bus.drop = [&](Kind kind, uint16_t address) {
    if (kind == Kind::Program && address == 0x4040) FlagAbortar = true;
    return false;
  };
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Abortada);
  EXPECT_EQ(t.bus.count[Kind::End], 0);
  EXPECT_EQ(t.bus.byteWrites.size(), 1u);
  EXPECT_EQ(t.bus.programmed.back().first, 0x4040);
  FlagAbortar = false;
}

TEST(Transfer, WithoutAProgramOrAControllerNothingIsWritten) {
  Transfer t(true, 3, 0x4000, {});
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::SinCompilar);
  EXPECT_EQ(t.ui.messages,
            std::vector<std::string>{"Programa sin compilar\r\nF9 en la pantalla principal"});
  EXPECT_EQ(t.ui.closed, 1);
  t.SetImage(0x4000, LinkFixture::Pattern(10));
  // With an empty list the call scans and returns SinRegulador even though the scan finds code 7;
  // programming takes another call.
  t.com->ListaCodigos.clear();
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::SinRegulador);
  EXPECT_EQ(t.com->ListaCodigos, (std::vector<TVLNEscuchado>{{7, false}})) << "the scan ran";
  EXPECT_TRUE(t.bus.programmed.empty());
  EXPECT_TRUE(t.bus.eepromWrites.empty());
}

TEST(Transfer, SetsTheClockAtTheEndWhenTicked) {
  Transfer t(false, 3, 0x4000, LinkFixture::Pattern(20));
  t.com->PonerEnHora = true;
  EXPECT_EQ(t.link->GrabarPrograma(), ResultadoTransferencia::Programado);
  EXPECT_EQ(t.bus.count[Kind::SetClock], 1);
  // One combined message replaces "Equipo programado"; the clock does not add a second one.
  EXPECT_EQ(t.ui.messages,
            std::vector<std::string>{"Equipo programado, fecha y hora actualizadas."});
}

TEST(Clock, QC5StopsAtTheFirstReplyRsTriesFiveTimes) {
  for (bool rs : {true, false}) {
    LinkFixture f(rs, 1, 3, 3);
    f.bus.Add(3);
    f.com->ListaCodigos.push_back({3, false});
    f.link->PonerEnHora(testing::Instante(testing::Fecha(2024, 2, 29, 10)));
    // The retry setting is 1 here, so the five sends on RS do not come from it.
    EXPECT_EQ(f.bus.count[Kind::SetClock], rs ? 5 : 1);
    // After two zeros for the minute and second come hour 10, day 29, month 2, the day of week
    // counted from Sunday = 1, so Thursday is 5, and the year less 1900, 124.
    EXPECT_EQ(f.bus.Find(3)->clock, (std::array<uint8_t, 7>{0, 0, 10, 29, 2, 5, 124}));
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{"Fecha y hora actualizadas"});
    const auto text = f.link->LeerReloj(3);
    ASSERT_TRUE(text);
    // Only the RS text pads day, month and time to two digits.
    EXPECT_EQ(*text, rs ? "Jueves 29/02/2024 10:00:00" : "Jueves 29/2/2024 10:0:0");
    f.com->ControlesHabilitados = false;
    f.link->PonerEnHora();
    EXPECT_EQ(f.ui.messages.size(), 1u) << "no message while the controls are disabled";
  }
}

}  // namespace
}  // namespace veltra::link
