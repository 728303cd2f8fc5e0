/*
 * Compares the frames built for the boot loader and the controller firmware with byte lists
 * written out by hand, and checks the clock conversions in both directions. The builders fill a
 * Trama: its buffer, the bits to send in txBits and the bits expected back in rxBits. Most loader
 * tests pass a shared blank image, since just the program block takes bytes from it. RS and QC5
 * variants sit side by side because they differ by one zero byte and in answer length.
 */
#include "link/frames.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <vector>

#include "link/controller_link.h"
#include "tests/link/link_fixture.h"

namespace veltra::link {
namespace {

// txBits counts bits, so the part of the buffer in use is an eighth of it.
std::vector<uint8_t> Bytes(const Trama& t) {
  return {t.buffer.begin(), t.buffer.begin() + t.txBits / 8};
}

const compiler::ImagenPrograma& Blank() {
  static const auto imagen = std::make_unique<compiler::ImagenPrograma>();
  return *imagen;
}

// Bits 8 and 9 of the code go into the top two bits of the first byte, over 0x11 for the loader
// and 0x15 for the controller. 0x2A5 has 2 there, so 2 << 6 = 0x80 gives 0x91 and 0x95, with 0xA5
// as the second byte.
TEST(Frames, CodeBytesCarryTheTenBitCode) {
  struct Case {
    uint16_t code;
    uint8_t loader, controller, low;
  };
  const Case cases[] = {{0x2A5, 0x91, 0x95, 0xA5},
                        {1023, 0xD1, 0xD5, 0xFF},
                        {1, 0x11, 0x15, 0x01},
                        {0x0400 | 7, 0x11, 0x15, 0x07}};  // bit 10 is lost
  for (const Case& c : cases) {
    Trama loader, controller;
    ConstruirTramaLoader(ComandoLoader::Chequeo, c.code, 0, 0, 0, Blank(), loader);
    ConstruirTramaRegulador(TipoTramaRegulador::Identificar, c.code, false, controller);
    EXPECT_EQ(loader[0], c.loader) << c.code;
    EXPECT_EQ(loader[1], c.low) << c.code;
    EXPECT_EQ(controller[0], c.controller) << c.code;
    EXPECT_EQ(controller[1], c.low) << c.code;
  }
}

TEST(Frames, ShortLoaderAndControllerFramesHaveTheirBytesAndAnswerLengths) {
  struct Case {
    const char* what;
    Trama trama;
    std::vector<uint8_t> bytes;
    uint16_t rxBits;
  };
  std::vector<Case> cases;
  auto loader = [&](const char* what, ComandoLoader c, uint16_t code, uint16_t nuevo, uint8_t n,
                    uint16_t pos, std::vector<uint8_t> bytes, uint16_t rx) {
    Trama t;
    ConstruirTramaLoader(c, code, nuevo, n, pos, Blank(), t);
    cases.push_back({what, t, std::move(bytes), rx});
  };
  auto controller = [&](const char* what, TipoTramaRegulador k, bool rs, std::vector<uint8_t> bytes,
                        uint16_t rx) {
    Trama t;
    ConstruirTramaRegulador(k, 1, rs, t);
    cases.push_back({what, t, std::move(bytes), rx});
  };
  loader("check code 1", ComandoLoader::Chequeo, 1, 0, 0, 0, {0x11, 0x01, 0x44, 0x56}, 16);
  loader("end", ComandoLoader::FinProgramacion, 1, 0, 0, 0, {0x11, 0x01, 0x22, 0x34}, 16);
  // The sum keeps its low byte: 0x11 + 0x01 + 0x55 + 0xFF + 0x03 = 0x169, sent as 0x69. No answer
  // is expected, hence 0 bits.
  loader("change 1 to 0x3FF", ComandoLoader::CambioCodigo, 1, 0x3FF, 0, 0,
         {0x11, 0x01, 0x55, 0xFF, 0x03, 0x69}, 0);
  // The answer adds four bytes to the twenty asked for, so 24 bytes.
  loader("read 20 at 0x4010", ComandoLoader::LeerBloque, 1, 0, 20, 0x4010,
         {0x11, 0x01, 0x66, 20, 0x10, 0x40, 0xDC}, 24 * 8);
  controller("identify QC5", TipoTramaRegulador::Identificar, false, {0x15, 0x01, 0x21, 0x00, 0x37},
             72);
  // RS puts a zero before the request, which leaves the sum at 0x37; its answer is one byte longer
  // too, 80 bits against 72.
  controller("identify RS", TipoTramaRegulador::Identificar, true,
             {0x15, 0x01, 0x00, 0x21, 0x00, 0x37}, 80);
  controller("clock QC5", TipoTramaRegulador::LeerReloj, false, {0x15, 0x01, 0x21, 0x01, 0x38}, 72);
  controller("BIOS RS", TipoTramaRegulador::EntrarBios, true, {0x15, 0x01, 0x00, 0x21, 0x03, 0x3A},
             0);
  controller("BIOS QC5", TipoTramaRegulador::EntrarBios, false, {0x15, 0x01, 0x21, 0x03, 0x3A}, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(c.trama), c.bytes) << c.what;
    EXPECT_EQ(c.trama.rxBits, c.rxBits) << c.what;
  }
}

TEST(Frames, ProgramBlockOfThirtyTwoBytesIsThirtyNineBytesLong) {
  auto imagen = std::make_unique<compiler::ImagenPrograma>();
  for (int i = 0; i < 32; ++i) imagen->bytes[0x4000 + i] = static_cast<uint8_t>(0xC0 + i);
  Trama t;
  t.buffer.fill(0xEE);  // the frame clears what it does not write
  ConstruirTramaLoader(ComandoLoader::ProgramarBloque, 0x2A5, 0, 32, 0x4000, *imagen, t);
  // Six header bytes, 32 data bytes and the sum are 39 bytes, or 312 bits.
  EXPECT_EQ(t.txBits, 312);
  EXPECT_EQ(t.rxBits, 16);
  const std::vector<uint8_t> head = {0x91, 0xA5, 0x11, 32, 0x00, 0x40};
  EXPECT_EQ(std::vector<uint8_t>(t.buffer.begin(), t.buffer.begin() + 6), head);
  // The low address byte is 0x00 and adds nothing, so it is left out here.
  unsigned sum = 0x91 + 0xA5 + 0x11 + 32 + 0x40;
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(t[6 + i], 0xC0 + i);
    sum += 0xC0 + i;
  }
  EXPECT_EQ(t[38], sum & 0xFF);
}

// 33 and 0 lie just outside the range, one tried with each command that carries a length.
TEST(Frames, BlockLengthsOutsideOneToThirtyTwoAreRefused) {
  Trama t;
  EXPECT_THROW(ConstruirTramaLoader(ComandoLoader::ProgramarBloque, 1, 0, 33, 0, Blank(), t),
               std::invalid_argument);
  EXPECT_THROW(ConstruirTramaLoader(ComandoLoader::LeerBloque, 1, 0, 0, 0, Blank(), t),
               std::invalid_argument);
}

// The caller leaves the seven clock bytes at the start of the buffer, exactly where the header
// goes. The builder must take them out before it writes the header, or the first ones would be
// lost.
TEST(Frames, SetClockFramesCopyTheDataOverTheCallersBuffer) {
  const std::vector<uint8_t> data = {9, 7, 14, 5, 3, 5, 126};
  for (bool rs : {false, true}) {
    Trama t;
    std::copy(data.begin(), data.end(), t.buffer.begin());
    ConstruirTramaRegulador(TipoTramaRegulador::PonerReloj, 0x2A5, rs, t);
    std::vector<uint8_t> expected =
        rs ? std::vector<uint8_t>{0x95, 0xA5, 0x00, 0x28, 2, 9, 7, 14, 5, 3, 5, 126}
           : std::vector<uint8_t>{0x95, 0xA5, 0x28, 2, 9, 7, 14, 5, 3, 5, 126};
    unsigned sum = 0;
    for (uint8_t b : expected) sum += b;
    expected.push_back(static_cast<uint8_t>(sum));
    EXPECT_EQ(Bytes(t), expected) << rs;
    // Thirteen bytes on RS and twelve on QC5, while both expect a ten-byte answer.
    EXPECT_EQ(t.txBits, rs ? 104 : 96);
    EXPECT_EQ(t.rxBits, 80);
  }
}

// The bytes run second, minute, hour, day, month, weekday, year. The year counts from 1900, so
// 2023 is 123, and the weekday is tm_wday plus one: Sunday 1, Thursday 5, Saturday 7. Fecha
// supplies tm_wday through mktime.
TEST(ClockBytes, YearByteAndSundayFirstDayOfWeek) {
  EXPECT_EQ(BytesReloj(testing::Fecha(2023, 12, 31, 23, 59, 58)),
            (std::array<uint8_t, 7>{58, 59, 23, 31, 12, 1, 123}));
  const auto leap = BytesReloj(testing::Fecha(2024, 2, 29, 8, 0, 1));  // a Thursday
  EXPECT_EQ(leap[6], 124);
  EXPECT_EQ(leap[5], 5);
  EXPECT_EQ(BytesReloj(testing::Fecha(2026, 3, 7, 0, 0, 0))[5], 7);  // Saturday
}

// The clock starts at index 2 of an RS answer and at index 1 of a QC5 one. RS text pads numbers to
// two digits and QC5 text does not. A weekday outside 1 to 7 still gives a text with a substitute
// word, but month 0 gives no text at all.
TEST(ClockText, AsTheMonitorShowsIt) {
  struct Case {
    bool rs;
    std::vector<uint8_t> answer;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {true, {7, 0, 9, 7, 14, 5, 3, 5, 126, 0}, "Jueves 05/03/2026 14:07:09"},
      {true, {7, 0, 9, 7, 14, 5, 3, 0, 126, 0}, "dia incorrecto 05/03/2026 14:07:09"},
      {true, {7, 0, 9, 7, 14, 5, 0, 5, 126, 0}, std::nullopt},
      {false, {7, 9, 7, 14, 5, 3, 1, 126, 0}, "Domingo 5/3/2026 14:7:9"},
      {false, {7, 9, 7, 14, 5, 3, 0, 126, 0}, "sin dia 5/3/2026 14:7:9"},
      {false, {7, 9, 7, 14, 5, 3, 9, 126, 0}, "sin dia 5/3/2026 14:7:9"},
      {false, {7, 9, 7, 14, 5, 0, 1, 126, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    Trama t;
    std::copy(c.answer.begin(), c.answer.end(), t.buffer.begin());
    EXPECT_EQ(TextoReloj(t, c.rs), c.text);
  }
}

}  // namespace
}  // namespace veltra::link
