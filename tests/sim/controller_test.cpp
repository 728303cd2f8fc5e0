#include "sim/controller.h"

#include <gtest/gtest.h>

namespace veltra::sim {
namespace {

TEST(SimController, MailboxServesEepromRequestsInOrder) {
  Controller c(5);
  c.SetEepromDelay(std::chrono::milliseconds(0));
  // Write request: command 2, address 0x0400, 3 bytes, data at offset 120.
  ASSERT_TRUE(c.Write(7, 116, Bytes{2, 0x04, 0x00, 3, 0xAA, 0xBB, 0xCC}));
  // Read request straight after: the write is finished first.
  ASSERT_TRUE(c.Write(7, 116, Bytes{1, 0x04, 0x01, 2}));
  EXPECT_EQ(*c.Read(7, 116, 6), (Bytes{0, 0x04, 0x01, 2, 0xBB, 0xCC}));
  EXPECT_EQ(*c.ReadEeprom(0x0400, 3), (Bytes{0xAA, 0xBB, 0xCC}));
}

TEST(SimController, MailboxResultWaitsForTheEeprom) {
  Controller c(5);
  c.SetEepromDelay(std::chrono::hours(1));
  ASSERT_TRUE(c.WriteEeprom(10, Bytes{1, 2}));
  ASSERT_TRUE(c.Write(7, 116, Bytes{1, 0, 10, 2}));
  EXPECT_EQ(*c.Read(7, 116, 6), (Bytes{1, 0, 10, 2, 0, 0}));  // still busy
}

TEST(SimController, RangesStayInsideTheirBlockAndEeprom) {
  Controller c(0x7FF);
  EXPECT_EQ(c.code(), 0x3FF);
  EXPECT_TRUE(c.Read(255, 255, 1).has_value());
  EXPECT_FALSE(c.Read(255, 255, 2).has_value());
  EXPECT_FALSE(c.Write(3, 0x0100, Bytes{1}));
  // Block 0 runs on into the next blocks.
  EXPECT_TRUE(c.Write(0, 0x0102, Bytes{0x42}));
  EXPECT_EQ(*c.Read(1, 2, 1), Bytes{0x42});
  EXPECT_FALSE(c.Read(0, 0xFFFF, 2).has_value());
  EXPECT_FALSE(c.ReadEeprom(Controller::kEepromSize - 1, 2).has_value());
  // A mailbox request past the EEPROM's end changes nothing and does not crash.
  c.SetEepromDelay(std::chrono::milliseconds(0));
  EXPECT_TRUE(c.Write(7, 116, Bytes{1, 0xFF, 0xFF, 200}));
  EXPECT_EQ(*c.Read(7, 116, 1), Bytes{0});
}

}  // namespace
}  // namespace veltra::sim
