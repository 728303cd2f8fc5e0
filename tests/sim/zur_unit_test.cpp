// ZUR units and the KMX's transparent bit exchange (command 3).
#include "sim/zur_unit.h"

#include <gtest/gtest.h>

#include "sim/kmx_interface.h"
#include "sim/modbus.h"

namespace veltra::sim {
namespace {

// 42 bits for unit 5 with (EL, SL, Nada, Nada), outputs 1 and 0 on points 3 and 4.
const Bytes kRequest = {0x03, 0x05, 0x46, 0x00, 0x01, 0xC0};

TEST(SimZur, DecodesOutputsAndAnswersInputsWithTheResetFlag) {
  ZurUnit z(5, {2, 1, 0, 0});
  EXPECT_TRUE(z.SetInput(1, 1));
  EXPECT_TRUE(z.SetInput(2, 9));   // a logic input holds 0 or 1
  EXPECT_FALSE(z.SetInput(3, 1));  // an output
  auto answer = z.Exchange(kRequest, 42);
  ASSERT_TRUE(answer);
  // Reset pending, point 1 on, point 2 on, three ones.
  EXPECT_EQ(answer->bits, 11);
  EXPECT_EQ(answer->bytes, (Bytes{0b11100000, 0b01100000}));
  EXPECT_EQ(z.point(3), 1);
  EXPECT_EQ(z.point(4), 0);
  EXPECT_TRUE(z.resetPending());

  // The inhibit and acknowledgement bits set: the count of ones goes up by two.
  const Bytes ack = {0x03, 0x05, 0x46, 0x03, 0x02, 0x40};
  answer = z.Exchange(ack, 42);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(z.resetPending());
  EXPECT_TRUE(z.inhibited());
  EXPECT_EQ(answer->bytes, (Bytes{0b01100000, 0b01000000}));
}

TEST(SimZur, RefusesRequestsThatDoNotCheckOut) {
  ZurUnit z(5, {2, 1, 0, 0});
  const struct {
    const char* what;
    Bytes request;
    int bits;
  } cases[] = {
      {"wrong count of ones", {0x03, 0x05, 0x46, 0x00, 0x01, 0x80}, 42},
      {"another unit", {0x03, 0x06, 0x46, 0x00, 0x01, 0xC0}, 42},
      {"not a ZUR command", {0x04, 0x05, 0x46, 0x00, 0x01, 0xC0}, 42},
      {"cut short", {0x03, 0x05, 0x46, 0x00, 0x01}, 38},
  };
  for (const auto& c : cases) EXPECT_FALSE(z.Exchange(c.request, c.bits)) << c.what;
  EXPECT_EQ(z.requests(), 0);
  EXPECT_EQ(z.point(3), 0);
}

TEST(SimZur, AnalogAndCounterBoardsAnswerElevenAndEightBits) {
  ZurUnit z(9, {3, 5, 0, 0});
  z.SetInput(1, 0x5A3);
  z.SetInput(4, 300);  // a slow counter holds one byte
  // 3, 9, types EA COL Nada Nada, 0000, count.
  const Bytes request = {0x03, 0x09, 0b01110100, 0b00000000, 0b00001000};
  auto answer = z.Exchange(request, 40);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->bits, 1 + 22 + 16 + 8);
  EXPECT_EQ(z.point(4), 255);
}

// A KMX with unit 5 and controller 1 on its bus, driven through its Modbus frames.
class SimKmxTransparent : public ::testing::Test {
 protected:
  SimKmxTransparent() {
    bus_.Add(1);
    bus_.AddZur(5, {2, 1, 0, 0});
  }
  Bytes Run(const Bytes& data, uint8_t bitsOut, uint8_t bitsIn) {
    const auto n = static_cast<uint8_t>(data.size() + 6);
    Bytes frame = {
        1, 0x65, 0, 0, 0, n, n, 3, 42, bitsOut, bitsIn, 3, static_cast<uint8_t>(data.size())};
    for (uint8_t b : data) frame.push_back(b);
    AppendModbusCrc(frame);
    kmx_.Receive(frame);
    return Bytes(kmx_.status().begin(), kmx_.status().begin() + 14);
  }
  Bus bus_;
  KmxInterface kmx_{bus_};
};

TEST_F(SimKmxTransparent, RoutesBitsToUnitsAndControllers) {
  EXPECT_EQ(Run(kRequest, 42, 11),
            (Bytes{3, 42, 1, 11, 0b10000000, 0b00100000, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Identify frame for controller 1: its code, BIOS date and four version digits, the sum.
  const Bytes identify = Run({0x15, 0x01, 0x21, 0x00, 0x37}, 40, 72);
  EXPECT_EQ(Bytes(identify.begin(), identify.begin() + 4), (Bytes{3, 42, 1, 72}));
  uint8_t sum = 0;
  for (int i = 4; i < 12; ++i) sum = static_cast<uint8_t>(sum + identify[i]);
  EXPECT_EQ(identify[4], 1);
  EXPECT_EQ(identify[12], sum);
  // Nobody with that code: completion 2, no bits.
  const Bytes nobody = Run({0x15, 0x02, 0x21, 0x00, 0x38}, 40, 72);
  EXPECT_EQ(Bytes(nobody.begin(), nobody.begin() + 4), (Bytes{3, 42, 2, 0}));
  // A byte count that does not fit the bit count is refused.
  EXPECT_EQ(Run({0x03, 0x05}, 42, 11)[2], 3);
}

}  // namespace
}  // namespace veltra::sim
