// The ZUR bit frames, answer handling and the registration calls, without a line.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "busdriver/library.h"
#include "busdriver/zur_calls.h"

namespace veltra::busdriver {
namespace {

// Checks the bit frames exchanged with a ZUR unit and the calls that register and update units in
// a Library. Bits and RespuestaEA build their frames with AnadirBits itself, so the round-trip
// test, which compares a byte with a literal, is what pins the bit order the other cases rest on.
// Frame and answer tests work on a lone TDatosZUR; the fixture tests go through a Library where
// nothing is polled, so values change there only when a test writes them.
std::vector<uint8_t> Bits(const std::string& text) {
  std::vector<uint8_t> out((text.size() + 7) / 8, 0);
  int pos = 0;
  for (char c : text) pos = AnadirBits(out.data(), pos, c == '1', 1);
  return out;
}

TDatosZUR Unidad(std::array<TPlacas, 4> tipos) {
  TDatosZUR z;
  z.Puerto = 2;
  z.Codigo = 5;
  z.Tipos = tipos;
  return z;
}

// The 42 request bits are 8 + 8 for the leading bytes, 4 x 3 for the board types, 1 + 1 for the SL
// values, 4 for the flags and fixed zeros, and 8 for the count. The answer takes 1 reset bit, 2
// for the EL inputs and 8 for the count.
TEST(BusZurFrames, RequestBitsForLogicInAndLogicOut) {
  TDatosZUR z = Unidad({EL, SL, Nada, Nada});
  z.Valores[2] = 1;  // point 3
  z.Valores[3] = 0;  // point 4
  EXPECT_EQ(BitsTXZur(z), 42);
  EXPECT_EQ(BitsRXZur(z), 11);
  buffDatos b{};
  ASSERT_EQ(ConstruirPeticionZur(z, b), 42);
  // 3, code 5, EL, SL with 1 and 0, Nada, Nada, inhibit 0, ack 0, 00, seven ones.
  const auto expected = Bits(
      "00000011"
      "00000101"
      "010"
      "001"
      "1"
      "0"
      "000"
      "000"
      "0"
      "0"
      "00"
      "00000111");
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6), expected);
  EXPECT_EQ(b[6], 0);

  // Both flags enter the count of ones, which rises from 7 to 9. The buffer is reused, so the
  // second build has to overwrite the old bits.
  z.InhibirSalidas = z.EnteradoReset = true;
  ConstruirPeticionZur(z, b);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6), Bits("00000011"
                                                                 "00000101"
                                                                 "010"
                                                                 "001"
                                                                 "1"
                                                                 "0"
                                                                 "000"
                                                                 "000"
                                                                 "1"
                                                                 "1"
                                                                 "00"
                                                                 "00001001"));
}

TEST(BusZurFrames, LengthsPerBoardType) {
  struct Case {
    std::array<TPlacas, 4> tipos;
    int tx, rx;
  };
  // A request starts at 40 bits and an SA adds two 8-bit values: 40 + 2 x 16 = 72. An answer
  // starts at 9, an EA adds two 11-bit values and an EL two single bits: 9 + 4 x 2 = 17.
  const Case cases[] = {
      {{Nada, Nada, Nada, Nada}, 40, 9},
      {{SA, SA, Nada, Nada}, 72, 9},
      {{EA, COL, COH, SLT}, 42, 9 + 22 + 16 + 22},
      {{EL, EL, EL, EL}, 40, 17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitsTXZur(Unidad(c.tipos)), c.tx);
    EXPECT_EQ(BitsRXZur(Unidad(c.tipos)), c.rx);
  }
}

TEST(BusZurFrames, BitsRoundTripMostSignificantFirst) {
  // Filled with ones so that a zero bit which is not written shows up. 0x3A5 in 11 bits is
  // 01110100101; its first five bits follow 101 in the first byte.
  uint8_t buf[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  int pos = AnadirBits(buf, 0, 0b101, 3);
  pos = AnadirBits(buf, pos, 0x3A5, 11);
  EXPECT_EQ(pos, 14);
  EXPECT_EQ(buf[0], 0b10101110);
  uint32_t v = 0;
  EXPECT_EQ(CogerBits(buf, 3, v, 11), 14);
  EXPECT_EQ(v, 0x3A5u);
}

// An answer for (EA, Nada, Nada, Nada): reset bit, two 8+3-bit values, the count byte.
std::vector<uint8_t> RespuestaEA(bool reset, int v1, int v2, int delta) {
  std::vector<uint8_t> out(5, 0);
  int pos = AnadirBits(out.data(), 0, reset, 1);
  // An 11-bit value travels as its low byte and then its top three bits: 0x5A3 goes out as 0xA3,
  // then 5.
  pos = AnadirBits(out.data(), pos, static_cast<uint32_t>(v1 & 0xFF), 8);
  pos = AnadirBits(out.data(), pos, static_cast<uint32_t>(v1 >> 8), 3);
  pos = AnadirBits(out.data(), pos, static_cast<uint32_t>(v2 & 0xFF), 8);
  pos = AnadirBits(out.data(), pos, static_cast<uint32_t>(v2 >> 8), 3);
  int ones = 0;
  // Counts the 23 bits written so far, not the count byte itself.
  for (int i = 0; i < pos; ++i) ones += (out[i / 8] >> (7 - i % 8)) & 1;
  AnadirBits(out.data(), pos, static_cast<uint32_t>(ones + delta), 8);
  return out;
}

TEST(BusZurAnswers, ChangedSecondAnalogPointSetsBitOne) {
  TDatosZUR z = Unidad({EA, Nada, Nada, Nada});
  EntenderCommRx(RespuestaEA(true, 0, 0x5A3, 0).data(), BitsRXZur(z), z);
  EXPECT_EQ(z.Valores[0], 0);
  EXPECT_EQ(z.Valores[1], 0x5A3);
  EXPECT_EQ(z.Cambios, 0b10);
  EXPECT_TRUE(z.Reset);
  EXPECT_EQ(EstadoZur(z) & ltReset, ltReset);
  EntenderCommRx(RespuestaEA(false, 2047, 0x5A3, 0).data(), BitsRXZur(z), z);
  EXPECT_EQ(z.Valores[0], 2047);
  // Only point 1 differs this time, yet the bit of point 2 stays set: Cambios gathers changes over
  // successive answers.
  EXPECT_EQ(z.Cambios, 0b11);
  EXPECT_FALSE(z.Reset);
}

TEST(BusZurAnswers, WrongCountByteRaisesErrorsUntilAGoodAnswer) {
  TDatosZUR z = Unidad({EA, Nada, Nada, Nada});
  const auto bad = RespuestaEA(false, 100, 200, 1);
  // Ten bad answers in a row are tolerated; ltNoComunica appears with the eleventh.
  for (int i = 1; i <= 11; ++i) {
    EntenderCommRx(bad.data(), BitsRXZur(z), z);
    EXPECT_EQ(z.Errores, i);
    EXPECT_EQ(EstadoZur(z) & ltNoComunica, i >= 11 ? ltNoComunica : 0) << i;
  }
  EXPECT_EQ(z.Valores[0], 0);  // a bad answer changes no value
  EntenderCommRx(RespuestaEA(false, 100, 200, 0).data(), BitsRXZur(z), z);
  EXPECT_EQ(z.Errores, 0);
  EXPECT_EQ(EstadoZur(z) & ltNoComunica, 0);
  EXPECT_EQ(z.Valores[0], 100);
}

TEST(BusZurAnswers, StatusWordBits) {
  TDatosZUR z = Unidad({Nada, Nada, Nada, Nada});
  z.Cambio = false;
  EXPECT_EQ(EstadoZur(z), ltPresente);
  z.Presente = false;
  z.InhibirSalidas = z.EnteradoReset = z.Cambio = true;
  z.ErrorKMX = 3;
  EXPECT_EQ(EstadoZur(z), ltCambio | ltInhibirSalidas | ltEnteradoReset | ltFalloKMX);
  z.ErrorKMX = 2;
  EXPECT_EQ(EstadoZur(z) & ltFalloKMX, 0);
}

class BusZurCalls : public ::testing::Test {
 protected:
  Library lib;  // no worker: nothing is polled
  std::array<uint16_t, 8> Valores(uint8_t codigo) {
    std::array<uint16_t, 8> v{};
    EXPECT_TRUE(CogerValoresZURS(lib, 2, codigo, v));
    return v;
  }
};

// Registering port 2, code 5 again reuses the entry instead of adding a second one: the 9 at point
// 7 returns to zero and the status to present and changed.
TEST_F(BusZurCalls, RegistrationMapsUnknownBoardsToNadaAndReinitialises) {
  EXPECT_EQ(AnadirZUR(lib, 2, 5, {EL, 9, 200, SA}), 0);
  ASSERT_EQ(lib.Zurs(lib.Bloquear()).size(), 1u);
  EXPECT_EQ(lib.Zurs(lib.Bloquear())[0].Tipos, (std::array<TPlacas, 4>{EL, Nada, Nada, SA}));
  EXPECT_EQ(CogerEstadoZur(lib, 2, 5), ltPresente | ltCambio);
  PonerValorZUR(lib, 2, 5, 7, 9);
  PonerEstadoZur(lib, 2, 5, false, true, true);
  EXPECT_EQ(CogerEstadoZur(lib, 2, 5), ltCambio | ltEnteradoReset | ltInhibirSalidas);
  AnadirZUR(lib, 2, 5, {SL, SL, SL, SL});
  ASSERT_EQ(lib.Zurs(lib.Bloquear()).size(), 1u);
  EXPECT_EQ(Valores(5), (std::array<uint16_t, 8>{}));
  EXPECT_EQ(CogerEstadoZur(lib, 2, 5), ltPresente | ltCambio);
  EXPECT_EQ(CogerEstadoZur(lib, 2, 6), 0);  // not registered
}

// Points go in pairs by board: 1-2 SA, 3-4 SL, 5-6 EL, 7-8 Nada. SA values stop at 255 and SL
// values at 1, EL points ignore writes, and Nada points keep what they are given, even 700. The
// single writes meet the same limits, so the array does not change.
TEST_F(BusZurCalls, OutputValuesAreLimitedAndInputsUntouched) {
  AnadirZUR(lib, 2, 5, {SA, SL, EL, Nada});
  lib.Zurs(lib.Bloquear())[0].Valores[4] = 1;  // a decoded input value
  PonerValoresZURS(lib, 2, 5, {300, 255, 5, 1, 0, 0, 700, 8});
  EXPECT_EQ(Valores(5), (std::array<uint16_t, 8>{255, 255, 1, 1, 1, 0, 700, 8}));
  PonerValorZUR(lib, 2, 5, 2, 1000);
  PonerValorZUR(lib, 2, 5, 4, 7);
  PonerValorZUR(lib, 2, 5, 6, 1);
  EXPECT_EQ(Valores(5), (std::array<uint16_t, 8>{255, 255, 1, 1, 1, 0, 700, 8}));
}

TEST_F(BusZurCalls, RefusedArgumentsShowTheirMessage) {
  AnadirZUR(lib, 2, 5, {SA, SA, SA, SA});
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {[&] { PonerValorZUR(lib, 2, 5, 0, 1); }, "DLL PonerValorZUR: Punto ha de estar entre 1 y 8"},
      {[&] { PonerValorZUR(lib, 2, 5, 9, 1); }, "DLL PonerValorZUR: Punto ha de estar entre 1 y 8"},
      {[&] { AnadirZUR(lib, 0, 5, {}); }, "DLL AnadirZUR: Puerto ha de ser > 0"},
      {[&] { AnadirZUR(lib, 21, 5, {}); }, "DLL AnadirZUR: Puerto ha de ser < 20"},
  };
  // GoogleTest allows one stderr capture at a time, so each call opens its own and closes it by
  // reading it.
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    c.call();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.message) + "\n");
  }
  // A refusal leaves the registered unit and its values as they were.
  EXPECT_EQ(lib.Zurs(lib.Bloquear()).size(), 1u);
  EXPECT_EQ(Valores(5), (std::array<uint16_t, 8>{}));
}

}  // namespace
}  // namespace veltra::busdriver
