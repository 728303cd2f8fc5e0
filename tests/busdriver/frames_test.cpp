/*
 * Pins the request builders and checksums to exact bytes, without a line or a simulator. Each
 * builder's result is compared with a frame written out by hand, so a change in field order,
 * address order or checksum shows up here before it disturbs the tests that talk to devices.
 */
#include "busdriver/frames.h"

#include <gtest/gtest.h>

#include "busdriver/checksums.h"

namespace veltra::busdriver {
namespace {

TEST(BusFrames, RsModbusAndKmxRequestsCarryTheirHeadersAddressesAndChecksums) {
  const uint8_t letterA[] = {0x41};
  const uint8_t word[] = {0x34, 0x12};
  struct Case {
    const char* what;
    Frame built;
    Frame expected;
  };
  // An RS frame ends in the low byte of the sum of all bytes before it: in the first case 0x55 +
  // 0x23 + 9 + 2 + 1 + 2 = 0x86. Offsets go high byte first, while the data keeps the order given.
  const Case cases[] = {
      {"RS read, block 0, offset 0x0102, code 0x0123",
       BuildRsRead(0x0123, 9, 0, 0x0102, 2),
       {0x55, 0x23, 9, 0x02, 0x01, 0x02, 0x86}},
      {"RS read, block form",
       BuildRsRead(0x0001, 4, 7, 0x0074, 3),
       {0x15, 0x01, 4, 0xE0, 3, 7, 7, 0x00, 0x74, 0x7F}},
      {"RS write of 0x41 at block 7 offset 5, code 1",
       BuildRsWrite(1, 3, 7, 5, letterA),
       {0x15, 0x01, 3, 0xE0, 0x01, 0x08, 0x07, 0x00, 0x05, 0x41, 0x4F}},
      {"RS write, block 0",
       BuildRsWrite(0x0201, 1, 0, 0x0010, word),
       {0x95, 0x01, 1, 0x82, 0x00, 0x10, 0x34, 0x12, 0x6F}},
      {"Modbus read of 5 status bytes",
       BuildModbusRead(1, 0x64, 100, 5),
       {0x01, 0x64, 0x00, 0x64, 0x00, 0x05, 0xF1, 0xDE}},
      {"Modbus write of a short read command",
       BuildModbusWrite(1, 0x65, 0, BuildKmxMemoryCommand(false, 1, 7, 0, 0x10, 2, {})),
       {0x01, 0x65, 0x00, 0x00, 0x00, 0x08, 0x08, 0x01, 0x07, 0x15, 0x01, 0x00, 0x00, 0x10, 0x02,
        0x06, 0xF8}},
      {"KMX block write command",
       BuildKmxMemoryCommand(true, 0x0123, 9, 7, 0x0105, 2, word),
       {4, 9, 0x55, 0x23, 8, 7, 0x01, 0x05, 2, 0x34, 0x12}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

TEST(BusFrames, CodeKeepsTenBits) {
  // Bits 8 and 9 ride in bits 6 and 7 of the first byte; higher bits are lost.
  EXPECT_EQ(RsHeaderH(0x0000), 0x15);
  EXPECT_EQ(RsHeaderH(0x0100), 0x55);
  EXPECT_EQ(RsHeaderH(0x0300), 0xD5);
  EXPECT_EQ(RsHeaderH(0x0700), 0xD5);
  EXPECT_EQ(RsHeaderC(0x03AB), 0xAB);
}

TEST(BusChecksums, CrcAndSumMatchTheirDefinitions) {
  const std::string check = "123456789";
  EXPECT_EQ(CrcModbus(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x4B37);
  // With no bytes the CRC stays at its start value, and the null pointer is not read.
  EXPECT_EQ(CrcModbus(nullptr, 0), 0xFFFF);
  const uint8_t bytes[] = {0xFF, 0x02, 0x10};
  // The sum is 0x111, of which only the low byte is kept.
  EXPECT_EQ(SumaControl(bytes, 3), 0x11);
}

}  // namespace
}  // namespace veltra::busdriver
