/*
 * Drives the interface with Modbus frames built by hand and compares its answers byte for byte. A
 * command is written to address 0 with function 0x65, the interface runs it, on the simulated bus
 * where it concerns a controller, and the outcome is read from address 100 with function 0x64. A
 * status normally opens with the command's first two bytes, so a test can tell which request it
 * belongs to. Each status must be read before the next command replaces it.
 */
#include "sim/kmx_interface.h"

#include <gtest/gtest.h>

#include "sim/modbus.h"

namespace veltra::sim {
namespace {

// Takes the frame by value, so a literal can be passed and the caller's bytes stay as they were.
Bytes WithCrc(Bytes frame) {
  AppendModbusCrc(frame);
  return frame;
}

class SimKmx : public ::testing::Test {
 protected:
  // In the commands this code travels as 0x55 0x23. The first byte differs from the 0x15 used for
  // code 7 only by bit 0x40, which carries the 0x100 of the code.
  SimKmx() { bus_.Add(0x123); }

  // Writes a command to the command area; true when the write was acknowledged.
  bool Command(const Bytes& command) {
    // The length goes in twice, as quantity and as byte count: an 11-byte command starts 01 65 00
    // 00 00 0B 0B. The acknowledgement repeats only the first six bytes.
    Bytes frame{1,
                0x65,
                0,
                0,
                0,
                static_cast<uint8_t>(command.size()),
                static_cast<uint8_t>(command.size())};
    frame.insert(frame.end(), command.begin(), command.end());
    const auto answers = kmx_.Receive(WithCrc(frame));
    return answers ==
           std::vector<Bytes>{WithCrc({1, 0x65, 0, 0, 0, static_cast<uint8_t>(command.size())})};
  }
  // Reads n bytes of the status area through Modbus.
  Bytes Status(uint8_t n) {
    const auto answers = kmx_.Receive(WithCrc({1, 0x64, 0, 100, 0, n}));
    // Five bytes surround the data: slave, function, count and two of CRC. Any other size, such as
    // an exception answer, gives an empty result, so the comparison fails instead of reading past
    // the end.
    if (answers.size() != 1 || answers[0].size() != n + 5u) return {};
    return Bytes(answers[0].begin() + 3, answers[0].end() - 2);
  }

  Bus bus_;
  KmxInterface kmx_{bus_};
};

TEST_F(SimKmx, CrcOfTheCheckString) {
  const std::string check = "123456789";
  // 0x4B37 is the published check value of the Modbus CRC for these nine digits.
  EXPECT_EQ(ModbusCrc({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0x4B37);
}

TEST_F(SimKmx, RunsControllerRequestsInBothForms) {
  // The first form names a block and an offset, the second only an address. In each form a write
  // is followed by a read of the same place, so the data returned prove that both worked.
  ASSERT_TRUE(Command({4, 17, 0x55, 0x23, 8, 9, 0x00, 0x10, 2, 0xAB, 0xCD}));
  EXPECT_EQ(Status(3), (Bytes{4, 17, 1}));
  ASSERT_TRUE(Command({4, 18, 0x55, 0x23, 7, 9, 0x00, 0x10, 2}));
  EXPECT_EQ(Status(5), (Bytes{4, 18, 1, 0xAB, 0xCD}));
  ASSERT_TRUE(Command({1, 19, 0x55, 0x23, 4, 0x00, 0x20, 1, 0x5A}));
  ASSERT_TRUE(Command({1, 20, 0x55, 0x23, 0, 0x00, 0x20, 1}));
  EXPECT_EQ(Status(4), (Bytes{1, 20, 1, 0x5A}));
}

TEST_F(SimKmx, ReportsRequestsThatFail) {
  struct Case {
    Bytes command;
    uint8_t completion;
  };
  const Case cases[] = {
      {{1, 5, 0x15, 0x07, 0, 0x00, 0x00, 1}, 2},     // nobody with code 7
      {{4, 6, 0x55, 0x23, 7, 3, 0x00, 0xFF, 2}, 2},  // past the block
      {{1, 7, 0x55, 0x23, 9, 0x00, 0x00, 1}, 3},     // unknown kind
      {{4, 8, 0x55}, 3},                             // cut short
  };
  for (const Case& c : cases) {
    // The Modbus write is acknowledged even when the request fails; only the completion byte
    // tells. It is 2 when the bus request got no result and 3 when the command itself could not be
    // understood.
    ASSERT_TRUE(Command(c.command));
    EXPECT_EQ(Status(3), (Bytes{c.command[0], c.command[1], c.completion}));
  }
}

TEST_F(SimKmx, OwnEepromAndReset) {
  ASSERT_TRUE(Command({6, 3, 0x00, 0x08, 2, 0x11, 0x22}));
  EXPECT_EQ(Status(3), (Bytes{6, 3, 1}));
  ASSERT_TRUE(Command({5, 4, 0x00, 0x08, 2}));
  EXPECT_EQ(Status(4), (Bytes{5, 4, 0x11, 0x22}));  // data follow the transaction number
  // The reset also clears the status area, so the 5 and 4 of the previous command must be gone.
  ASSERT_TRUE(Command({7, 7, 7, 7, 7}));
  EXPECT_EQ(Status(3), (Bytes{0, 0, 0}));
  EXPECT_EQ(kmx_.resets(), 1);
}

TEST_F(SimKmx, IgnoresOtherSlavesAndBadFrames) {
  EXPECT_TRUE(kmx_.Receive(WithCrc({2, 0x64, 0, 100, 0, 3})).empty());
  EXPECT_TRUE(kmx_.Receive(Bytes{1, 0x64, 0, 100, 0, 3, 0, 0}).empty());
  // A valid frame for this slave with a wrong address is answered, not ignored: the function with
  // its top bit set, 0x64 to 0xE4, and exception code 2.
  EXPECT_EQ(kmx_.Receive(WithCrc({1, 0x64, 0, 10, 0, 3})),
            std::vector<Bytes>{WithCrc({1, 0xE4, 2})});  // below the status area
}

}  // namespace
}  // namespace veltra::sim
