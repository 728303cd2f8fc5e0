// Firmware and boot-loader frames, served by a controller on RS and through the KMX.
#include <gtest/gtest.h>

#include "sim/kmx_interface.h"
#include "sim/modbus.h"
#include "sim/rs_line.h"
#include "tests/sim/frame_builder.h"

namespace veltra::sim {
namespace {

using namespace veltra::sim::testing;

// The smallest valid image: no units, timers, schedules, instructions or strings.
std::vector<Bytes> One(Bytes answer) {
  return {std::move(answer)};
}

const Bytes kEmptyImage = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class SimCommandFrames : public ::testing::Test {
 protected:
  SimCommandFrames() {
    bus_.Add(1);
    bus_.Add(0x2A5, true);
  }
  // The answers of the RS line to the bytes.
  std::vector<Bytes> Rs(const Bytes& bytes) { return rs_.Receive(bytes); }
  Controller& c(uint16_t code) { return *bus_.Find(code); }

  Bus bus_;
  RsLine rs_{bus_};
};

TEST_F(SimCommandFrames, IdentifyOnBothLinksWithTheFrameExamples) {
  // The frames for code 1 as the host builds them.
  const Bytes qc5 = {0x15, 0x01, 0x21, 0x00, 0x37};
  const Bytes rs = {0x15, 0x01, 0x00, 0x21, 0x00, 0x37};
  EXPECT_EQ(FirmwareFrame(1, false, {0x21, 0}), qc5);
  EXPECT_EQ(FirmwareFrame(1, true, {0x21, 0}), rs);
  const Bytes identity = {15, 3, 24, 1, 3, 9, 0};
  Bytes qc5Answer{1};
  qc5Answer.insert(qc5Answer.end(), identity.begin(), identity.end());
  EXPECT_EQ(c(1).Command(qc5, false), WithCheck(qc5Answer));
  Bytes rsAnswer{1, 0};
  rsAnswer.insert(rsAnswer.end(), identity.begin(), identity.end());
  EXPECT_EQ(Rs(rs), std::vector<Bytes>{WithCheck(rsAnswer)});
  EXPECT_EQ(WithCheck(rsAnswer).size(), 10u);
  EXPECT_EQ(c(1).frames(FrameKind::kIdentify), 2u);
  // A controller in its boot loader does not answer the firmware, and the reverse.
  EXPECT_TRUE(Rs(FirmwareFrame(0x2A5, true, {0x21, 0})).empty());
  EXPECT_TRUE(Rs(LoaderFrame(1, {0x44})).empty());
}

TEST_F(SimCommandFrames, HighCodeBitsInTheFirstByte) {
  EXPECT_EQ(LoaderFrame(0x2A5, {0x44})[0], 0x91);
  EXPECT_EQ(LoaderFrame(0x2A5, {0x44})[1], 0xA5);
  EXPECT_EQ(LoaderFrame(1, {0x44}), (Bytes{0x11, 0x01, 0x44, 0x56}));
  // The loader check is answered with the code, low byte first.
  EXPECT_EQ(Rs(LoaderFrame(0x2A5, {0x44})), One({0xA5, 0x02}));
  bus_.Add(1023);
  EXPECT_EQ(FirmwareFrame(1023, false, {0x21, 0})[0], 0xD5);
  EXPECT_EQ(c(1023).Command(FirmwareFrame(1023, false, {0x21, 0}), false)->at(0), 0xFF);
}

TEST_F(SimCommandFrames, ClockIsSetAndReadBack) {
  // Sunday 31 December 2023, 23:59:58; the weekday sent is ignored and derived.
  const auto set = Rs(FirmwareFrame(1, true, {0x28, 2, 58, 59, 23, 31, 12, 5, 123}));
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].size(), 10u);
  const Bytes read = FirmwareFrame(1, true, {0x21, 1});
  EXPECT_EQ(Rs(read), std::vector<Bytes>{WithCheck({1, 0, 58, 59, 23, 31, 12, 1, 123})});
  c(1).Advance(std::chrono::milliseconds(2500));
  EXPECT_EQ(c(1).Command(FirmwareFrame(1, false, {0x21, 1}), false),
            WithCheck({1, 0, 0, 0, 1, 1, 2, 124}));  // Monday 1 January 2024
  EXPECT_EQ(c(1).clock().Iso(), "2024-01-01T00:00:00");
  EXPECT_EQ(c(1).frames(FrameKind::kSetClock), 1u);
  EXPECT_EQ(c(1).frames(FrameKind::kReadClock), 2u);
}

TEST_F(SimCommandFrames, ProgramsVerifiesAndLeavesTheBootLoader) {
  EXPECT_TRUE(Rs(FirmwareFrame(1, true, {0x21, 3})).empty());  // enter BIOS: no answer
  ASSERT_TRUE(c(1).bios());
  Bytes block(32);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0xC0 + i);
  const Bytes frame = ProgramBlock(1, 0x4010, block);
  EXPECT_EQ(frame.size(), 39u);
  EXPECT_EQ(Rs(frame), One({0x01, 0x00}));
  Bytes expected{36, 0x10, 0x40};
  expected.insert(expected.end(), block.begin(), block.end());
  EXPECT_EQ(Rs(ReadBlock(1, 0x4010, 32)), std::vector<Bytes>{WithCheck(expected)});
  EXPECT_EQ(Rs(ReadBlock(1, 0x4030, 2)),
            std::vector<Bytes>{WithCheck({6, 0x30, 0x40, 0xFF, 0xFF})});
  EXPECT_EQ(c(1).programArea()[0x10], 0xC0);
  EXPECT_EQ(c(1).frames(FrameKind::kProgramBlock), 1u);
  EXPECT_EQ(c(1).frames(FrameKind::kReadBlock), 2u);
  EXPECT_EQ(Rs(LoaderFrame(1, {0x22})), One({0x01, 0x00}));
  EXPECT_FALSE(c(1).bios());
  EXPECT_EQ(c(1).frames(FrameKind::kEndProgramming), 1u);
}

TEST_F(SimCommandFrames, RefusesBrokenLoaderFrames) {
  const Bytes good = ProgramBlock(0x2A5, 0x4000, {1, 2, 3});
  Bytes badSum = good;
  badSum.back() ^= 1;
  const std::vector<Bytes> refused = {
      badSum, ProgramBlock(0x2A5, 0xFFF0, Bytes(17, 1)),  // past the end of the flash
      ReadBlock(0x2A5, 0x4000, 0),                        // nothing to read
      ReadBlock(0x2A5, 0x4000, 33),                       // more than a block
  };
  for (const Bytes& f : refused) EXPECT_EQ(c(0x2A5).Command(f, true), std::nullopt);
  EXPECT_EQ(c(0x2A5).frames(FrameKind::kProgramBlock), 0u);
  EXPECT_EQ(c(0x2A5).programArea()[0], 0xFF);
  // The RS line skips the noise and still serves the good frame behind it.
  Bytes noisy = badSum;
  noisy.insert(noisy.end(), good.begin(), good.end());
  EXPECT_EQ(Rs(noisy), One({0xA5, 0x02}));
}

TEST_F(SimCommandFrames, ChangeCodeAnswersNothingAndRefusesTheBroadcastCode) {
  EXPECT_TRUE(Rs(LoaderFrame(0x2A5, {0x55, 0, 0})).empty());
  EXPECT_EQ(c(0x2A5).code(), 0x2A5);
  EXPECT_TRUE(Rs(LoaderFrame(0x2A5, {0x55, 0xFF, 0x03})).empty());
  ASSERT_NE(bus_.Find(1023), nullptr);
  EXPECT_EQ(bus_.Find(0x2A5), nullptr);
  EXPECT_TRUE(c(1023).bios());  // still in its boot loader, now under the new code
  EXPECT_EQ(Rs(LoaderFrame(1023, {0x44})), One({0xFF, 0x03}));
}

TEST_F(SimCommandFrames, StateByteFollowsStopRunAndReset) {
  Controller& k = c(1);
  EXPECT_EQ(k.block(7)[5], 3);  // interpreter version
  struct Step {
    uint8_t write;
    uint8_t state;
  };
  // Erased flash holds no program: running it is a checksum error.
  ASSERT_TRUE(k.HostWrite(7, 0, Bytes{1}));
  EXPECT_EQ(k.state(), Controller::kCrcError);
  std::copy(kEmptyImage.begin(), kEmptyImage.end(), k.flash().begin() + Controller::kProgramStart);
  ASSERT_TRUE(k.Write(7, 6, Bytes{9, 0, 0, 0}));
  for (const Step& s : {Step{0, 0}, Step{1, 1}, Step{0, 0}, Step{4, 0}, Step{2, 1}}) {
    ASSERT_TRUE(k.HostWrite(7, 0, Bytes{s.write}));
    EXPECT_EQ(k.state(), s.state) << int{s.write};
  }
  EXPECT_EQ(*k.Read(7, 6, 4), (Bytes{1, 0, 0, 0}));  // reset put the counter back to 1
  // Memory stored without the host (a test's poke) is only memory: nothing starts.
  k.Command(FirmwareFrame(1, false, {0x21, 3}), false);
  k.Command(LoaderFrame(1, {0x22}), false);
  ASSERT_TRUE(k.Write(7, 0, Bytes{1, 2, 3}));
  k.Advance(std::chrono::milliseconds(100));
  EXPECT_EQ(*k.Read(7, 0, 3), (Bytes{1, 2, 3}));
  k.Command(FirmwareFrame(1, false, {0x21, 3}), false);
  EXPECT_EQ(k.state(), Controller::kStop);  // the boot loader runs no program
  ASSERT_TRUE(k.HostWrite(7, 0, Bytes{1}));
  EXPECT_EQ(k.state(), Controller::kStop);
}

// The KMX hands LOADER and firmware frames through its transparent exchange.
TEST(SimCommandFramesKmx, TransparentExchangeCarriesLoaderFrames) {
  Bus bus;
  bus.Add(7, true);
  KmxInterface kmx(bus);
  const auto exchange = [&](const Bytes& frame, uint8_t rxBits) {
    Bytes command{3,      9, static_cast<uint8_t>(frame.size() * 8),
                  rxBits, 3, static_cast<uint8_t>(frame.size())};
    command.insert(command.end(), frame.begin(), frame.end());
    Bytes write{1,
                0x65,
                0,
                0,
                0,
                static_cast<uint8_t>(command.size()),
                static_cast<uint8_t>(command.size())};
    write.insert(write.end(), command.begin(), command.end());
    AppendModbusCrc(write);
    kmx.Receive(write);
    return Bytes(kmx.status().begin(), kmx.status().begin() + 4 + rxBits / 8);
  };
  Bytes data(16);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 3);
  EXPECT_EQ(exchange(ProgramBlock(7, 0x4000, data), 16), (Bytes{3, 9, 1, 16, 7, 0}));
  Bytes read{3, 9, 1, 160, 20, 0x00, 0x40};
  Bytes answer{20, 0x00, 0x40};
  answer.insert(answer.end(), data.begin(), data.end());
  answer = WithCheck(answer);
  read.insert(read.end(), answer.begin() + 3, answer.end());
  EXPECT_EQ(exchange(ReadBlock(7, 0x4000, 16), 160), read);
  // End of programming, then the firmware answers identify with 72 bits.
  EXPECT_EQ(exchange(LoaderFrame(7, {0x22}), 16), (Bytes{3, 9, 1, 16, 7, 0}));
  const Bytes identify = exchange(FirmwareFrame(7, false, {0x21, 0}), 72);
  EXPECT_EQ(identify[2], 1);
  EXPECT_EQ(identify[3], 72);
  EXPECT_EQ(identify[4], 7);
  // Enter BIOS asks for no answer: the KMX reports that nobody answered.
  EXPECT_EQ(exchange(FirmwareFrame(7, false, {0x21, 3}), 0)[2], 2);
  EXPECT_TRUE(bus.Find(7)->bios());
}

}  // namespace
}  // namespace veltra::sim
