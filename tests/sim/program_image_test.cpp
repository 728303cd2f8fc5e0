// Images the controller must refuse, and arbitrary programs it must survive.
#include <gtest/gtest.h>

#include <random>

#include "sim/controller.h"
#include "sim/interpreter.h"
#include "sim/program_image_reader.h"

namespace veltra::sim {
namespace {

// An image with the given instructions and strings, no units, timers or schedules.
Bytes MakeImage(const std::vector<std::array<uint8_t, 7>>& instructions,
                const std::vector<std::string>& strings = {}) {
  Bytes image{0,
              0,
              static_cast<uint8_t>(instructions.size()),
              static_cast<uint8_t>(instructions.size() >> 8),
              0,
              0,
              0};
  for (const auto& i : instructions) image.insert(image.end(), i.begin(), i.end());
  image.push_back(static_cast<uint8_t>(strings.size()));
  for (const auto& s : strings) {
    image.push_back(static_cast<uint8_t>(s.size()));
    image.insert(image.end(), s.begin(), s.end());
  }
  image[0] = static_cast<uint8_t>(image.size());
  image[1] = static_cast<uint8_t>(image.size() >> 8);
  uint8_t sum = 0;
  for (size_t i = 2; i < image.size(); ++i) sum = static_cast<uint8_t>(sum + image[i]);
  image.push_back(sum);
  return image;
}

TEST(SimProgramImage, ReadsInstructionsAndStrings) {
  const Bytes image = MakeImage({{1, 5, 0, 0x2C, 0x01, 0, 0}, {13, 0, 0, 0, 0, 0, 0}}, {"ab"});
  const auto read = ReadProgramImage(image);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->instructions.size(), 2u);
  EXPECT_EQ(read->instructions[0].value(), 300u);
  EXPECT_EQ(read->strings, std::vector<std::string>{"ab"});
}

TEST(SimProgramImage, RefusesBrokenImages) {
  const Bytes good = MakeImage({{13, 0, 0, 0, 0, 0, 0}}, {"xyz"});
  struct Case {
    const char* what;
    Bytes image;
  };
  std::vector<Case> cases;
  Bytes badSum = good;
  badSum.back() ^= 0x10;
  cases.push_back({"checksum", badSum});
  Bytes longer = good;
  longer[0] = 0xFF;
  longer[1] = 0xFF;
  cases.push_back({"length past the area", longer});
  Bytes tooMany = MakeImage({{13, 0, 0, 0, 0, 0, 0}});
  tooMany[2] = 9;  // nine instructions announced, one present
  tooMany.back() = static_cast<uint8_t>(tooMany.back() + 8);
  cases.push_back({"instruction count", tooMany});
  cases.push_back({"too short", Bytes{2, 0}});
  cases.push_back({"erased", Bytes(64, 0xFF)});
  for (const Case& c : cases) EXPECT_FALSE(ReadProgramImage(c.image).has_value()) << c.what;
}

// An instruction the simulator does not understand stops the load: state 5 on that
// instruction and a line in the controller's log, and nothing of the program runs.
TEST(SimProgramImage, AProgramItCannotDecodeStopsAtLoadWithStateFiveAndALogLine) {
  // STORE of the constant 7 to block 6, then an unknown instruction code.
  const Bytes image = MakeImage({{1, 1, 0, 7, 0, 0, 0},
                                 {0, 1, 1, 6, 0, 0, 0},
                                 {40, 0, 0, 0, 0, 0, 0},
                                 {13, 0, 0, 0, 0, 0, 0}});
  Controller c(1);
  std::vector<std::string> log;
  c.SetLog([&log](const std::string& line) { log.push_back(line); });
  std::copy(image.begin(), image.end(), c.flash().begin() + Controller::kProgramStart);
  for (uint8_t command : {Controller::kResetPc, Controller::kRun}) {
    log.clear();
    c.HostWrite(7, 0, Bytes{command});
    c.Advance(std::chrono::milliseconds(100));
    EXPECT_EQ(c.state(), Controller::kPcOutOfRange) << int{command};
    EXPECT_EQ(c.interpreter().pc(), 3u);
    EXPECT_EQ(c.block(7)[6], 3);
    EXPECT_EQ(c.interpreter().executed(), 0u);
    EXPECT_EQ(c.block(6)[0], 0);
    ASSERT_EQ(log.size(), 1u) << int{command};
    EXPECT_NE(log[0].find("instruction 3"), std::string::npos) << log[0];
  }
}

// Random instructions with valid checksums: the controller runs or stops in one of its
// states, never crashes, and its program counter stays what it reports.
TEST(SimProgramImage, ArbitraryProgramsEndInAKnownState) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::array<uint8_t, 7>> code(1 + random() % 40);
    for (auto& in : code) {
      in = {static_cast<uint8_t>(random() % 32),
            static_cast<uint8_t>(random() % 34),
            static_cast<uint8_t>(random() % 7),
            static_cast<uint8_t>(random()),
            static_cast<uint8_t>(random()),
            static_cast<uint8_t>(random() % 3),
            0};
      if (in[0] == 26) in[3] = static_cast<uint8_t>(in[3] % 60);  // routine numbers
      if (in[0] == 12 || in[0] == 17 || in[0] == 22) in[3] = static_cast<uint8_t>(in[3] % 45);
    }
    Controller c(1);
    const Bytes image = MakeImage(code, {"s", "tt"});
    std::copy(image.begin(), image.end(), c.flash().begin() + Controller::kProgramStart);
    c.HostWrite(7, 0, Bytes{Controller::kResetPc});
    c.Advance(std::chrono::milliseconds(200));
    EXPECT_LE(c.state(), Controller::kPcOutOfRange) << round;
    const auto b = c.block(7);
    EXPECT_EQ(c.interpreter().pc(), b[6] | b[7] << 8 | b[8] << 16 | uint32_t{b[9]} << 24) << round;
  }
}

}  // namespace
}  // namespace veltra::sim
