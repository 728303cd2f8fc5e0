// The library's exports against simulated devices on pseudo-terminals.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "busdriver/driverq5.h"
#include "sim/modbus.h"
#include "sim/simulation.h"

namespace veltra::busdriver {
namespace {

using namespace std::chrono_literals;
using sim::Bytes;
using sim::Simulation;

// Each number selects the environment variable DRIVERQ5_COM<n> that names the device. Ports 5 and
// 6 are given their devices inside the tests that use them, the others in Lines.
constexpr uint8_t kRsPort = 1, kKmxPort = 2, kLastPort = 20, kMissingPort = 5, kBadLinePort = 6,
                  kPacedPort = 7;
// Does not fit in one byte, so the RS header has to carry its bit 8 apart from the low byte.
constexpr uint16_t kCode = 0x123;

// The library binds a port's device once per process, so every test shares these lines.
struct Lines {
  // The variables have to be set before the library first uses a port, because later changes no
  // longer reach a port that is bound.
  Lines()
      : rs(sim::LinkKind::Rs, {{1, false}, {kCode, false}}, {}),
        kmx(sim::LinkKind::Qc5, {{1, false}, {kCode, false}}, {}),
        last(sim::LinkKind::Rs, {{kCode, false}}, {}),
        paced(sim::LinkKind::Rs, {{kCode, false}}, {.baud = 115200}) {
    setenv("DRIVERQ5_COM1", rs.SlavePath().c_str(), 1);
    setenv("DRIVERQ5_COM2", kmx.SlavePath().c_str(), 1);
    setenv("DRIVERQ5_COM20", last.SlavePath().c_str(), 1);
    setenv("DRIVERQ5_COM7", paced.SlavePath().c_str(), 1);
  }
  // Lets a test prove that a call sent nothing, by comparing the sum before and after. The paced
  // line is left out, so its traffic does not show here.
  uint64_t TotalReceived() {
    return rs.line().BytesReceived() + kmx.line().BytesReceived() + last.line().BytesReceived();
  }
  Simulation rs, kmx, last, paced;
};

// The first call builds the simulators and sets the variables. A test that only passes port
// numbers to the library still calls this first, so that it also works when run alone.
Lines& L() {
  static Lines* lines = new Lines();  // lives until the process ends, like the library's ports
  return *lines;
}

Simulation& SimFor(bool rs) {
  return rs ? L().rs : L().kmx;
}
uint8_t PortFor(bool rs) {
  return rs ? kRsPort : kKmxPort;
}

// Looks into the controller's memory under the simulation's lock instead of over the wire, so it
// checks the library independently of its own read calls. The result is dereferenced unchecked:
// the range must exist in the controller.
Bytes Memory(Simulation& s, uint8_t block, uint16_t offset, size_t count) {
  return s.Locked(
      [&](Simulation::Devices& d) { return *d.bus.Find(kCode)->Read(block, offset, count); });
}

// The parameter is true for the RS line and false for the KMX line; it selects the port, the
// simulator and the library's own protocol argument together.
class BusExports : public ::testing::TestWithParam<bool> {
 protected:
  // A failed ASSERT leaves a test at once, before it can clear the faults it set on a shared line,
  // so they are cleared here as well.
  void SetUp() override {
    L().rs.line().SetFaults(0, 0);
    L().kmx.line().SetFaults(0, 0);
  }
};

TEST_P(BusExports, TypedCallsStoreLowByteFirst) {
  const bool rs = GetParam();
  const uint8_t p = PortFor(rs);
  ASSERT_TRUE(EscribirByteRegulador(p, rs, kCode, 3, 0, 0x41));
  ASSERT_TRUE(EscribirWordRegulador(p, rs, kCode, 3, 1, 0x1234));
  ASSERT_TRUE(EscribirLongRegulador(p, rs, kCode, 3, 3, -2));
  ASSERT_TRUE(EscribirFloatRegulador(p, rs, kCode, 0, 8, 1.5f));
  // The three writes lie back to back at offsets 0, 1 and 3, so a wrong width or byte order would
  // show in a neighbour. The long -2 is 0xFFFFFFFE and is stored as FE FF FF FF.
  EXPECT_EQ(Memory(SimFor(rs), 3, 0, 7), (Bytes{0x41, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}));
  // 1.5f has the bits 0x3FC00000, stored from the low byte up.
  EXPECT_EQ(Memory(SimFor(rs), 0, 8, 4), (Bytes{0x00, 0x00, 0xC0, 0x3F}));

  uint8_t b = 0;
  uint16_t w = 0;
  int32_t l = 0;
  float f = 0;
  EXPECT_TRUE(LeerByteRegulador(p, rs, kCode, 3, 0, &b));
  EXPECT_TRUE(LeerWordRegulador(p, rs, kCode, 3, 1, &w));
  EXPECT_TRUE(LeerLongRegulador(p, rs, kCode, 3, 3, &l));
  EXPECT_TRUE(LeerFloatRegulador(p, rs, kCode, 0, 8, &f));
  EXPECT_EQ(b, 0x41);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(f, 1.5f);
}

TEST_P(BusExports, BlockCallsMoveFullPackets) {
  const bool rs = GetParam();
  const uint8_t p = PortFor(rs);
  uint8_t out[24], in[24] = {};
  for (int i = 0; i < 24; ++i) out[i] = static_cast<uint8_t>(0xA0 + i);
  // Offset 232 plus 24 bytes ends exactly at 256, the last place a full packet fits. Block 0 is
  // tried apart because RS requests have a shorter form for it that leaves out the block number.
  for (uint8_t block : {uint8_t{0}, uint8_t{200}}) {
    ASSERT_TRUE(EscribirBloqueMemoriaRegulador(p, rs, kCode, block, 232, 24, out));
    ASSERT_TRUE(LeerBloqueMemoriaRegulador(p, rs, kCode, block, 232, 24, in));
    EXPECT_EQ(0, std::memcmp(in, out, 24)) << int{block};
  }
  // Past the end of a block the controller does not answer.
  EXPECT_FALSE(LeerBloqueMemoriaRegulador(p, rs, kCode, 1, 250, 8, in));
}

// Checks that an EEPROM read is made of two memory requests, a write that places the order and a
// later read that collects the bytes, and that a write ends up in the controller's EEPROM.
TEST_P(BusExports, ControllerEepromGoesThroughTheMailbox) {
  const bool rs = GetParam();
  const uint8_t p = PortFor(rs);
  const uint8_t stored[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, rs};
  SimFor(rs).Locked(
      [&](Simulation::Devices& d) { return d.bus.Find(kCode)->WriteEeprom(0x0102, stored); });
  // The line's log runs on across tests, so its length is noted here to cut out just the bytes
  // this call sends.
  const uint64_t before = SimFor(rs).line().Received().size();
  uint8_t got[10] = {};
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(LeerBloqueEpromRegulador(p, rs, kCode, 99, 0x0102, 10, got));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);  // 20 ms per byte before reading
  EXPECT_EQ(Bytes(got, got + 10), Bytes(stored, stored + 10));
  // Only the RS line is compared byte by byte, since there the requests travel bare; on the KMX
  // line they are wrapped in Modbus frames.
  if (rs) {
    const Bytes wire = SimFor(rs).line().Received();
    const Bytes sent(wire.begin() + static_cast<long>(before), wire.end());
    // The first frame is 3 header bytes, the 10 compared below and a checksum; the second is 3
    // header bytes, 6 compared ones and a checksum.
    ASSERT_EQ(sent.size(), 14u + 10u);
    // Request 1, address 0x0102, 10 bytes at block 7 offset 116; then a read at 7/120.
    EXPECT_EQ(Bytes(sent.begin() + 3, sent.begin() + 13),
              (Bytes{0xE0, 4, 8, 7, 0, 116, 1, 0x01, 0x02, 10}));
    // Index 17 is the first frame's 14 bytes plus 3 header bytes. The 10 after 0xE0 is the number
    // of bytes to read.
    EXPECT_EQ(Bytes(sent.begin() + 17, sent.begin() + 23), (Bytes{0xE0, 10, 7, 7, 0, 120}));
  }

  const uint8_t written[3] = {0xC0, 0xFF, 0xEE};
  ASSERT_TRUE(EscribirBloqueEpromRegulador(p, rs, kCode, 99, 0x0300, 3, written));
  ASSERT_TRUE(LeerBloqueEpromRegulador(p, rs, kCode, 99, 0x0300, 3, got));
  EXPECT_EQ(Bytes(got, got + 3), Bytes(written, written + 3));
  // Reading back through the library alone would miss an address that is wrong in the same way
  // both ways, so the EEPROM is also read directly.
  const Bytes eeprom = SimFor(rs).Locked(
      [&](Simulation::Devices& d) { return *d.bus.Find(kCode)->ReadEeprom(0x0300, 3); });
  EXPECT_EQ(eeprom, Bytes(written, written + 3));
}

INSTANTIATE_TEST_SUITE_P(RsAndKmx, BusExports, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Rs" : "Kmx"; });

// Runs each call that must be refused, comparing its whole stderr output and, at the end, the
// bytes that reached the lines. The case with 30 bytes on port 0 breaks two rules at once and so
// fixes their order: the size is checked before the port.
TEST(BusExportChecks, RefusedArgumentsShowTheirMessageAndSendNothing) {
  uint8_t buf[32] = {};
  struct Case {
    const char* what;
    std::function<bool()> call;
    const char* message;  // empty: refused silently
  };
  const Case cases[] = {
      {"read 25 bytes", [&] { return LeerBloqueMemoriaRegulador(1, true, kCode, 0, 0, 25, buf); },
       "Error: Tamaño máximo de paquete 24"},
      {"write 25 bytes",
       [&] { return EscribirBloqueMemoriaRegulador(1, true, kCode, 0, 0, 25, buf); },
       "Error: Tamaño máximo de paquete 24"},
      {"read port 0", [&] { return LeerBloqueMemoriaRegulador(0, true, kCode, 0, 0, 4, buf); },
       "Error: Puerto ha de ser > 0"},
      {"write port 21",
       [&] { return EscribirBloqueMemoriaRegulador(21, false, kCode, 0, 0, 4, buf); },
       "Error: Puerto ha de ser < 20"},
      {"size before port",
       [&] { return LeerBloqueMemoriaRegulador(0, true, kCode, 0, 0, 30, buf); },
       "Error: Tamaño máximo de paquete 24"},
      {"EEPROM write of 21 bytes",
       [&] { return EscribirBloqueEpromRegulador(1, true, kCode, 0, 0, 21, buf); },
       "Error: Tamaño máximo de paquete 24"},
      {"KMX EEPROM read of 25", [&] { return LeerBloqueEpromKMX(2, 0, 25, buf); },
       "Tamaño maximo 24 bytes"},
      {"KMX EEPROM write of 25", [&] { return EscribirBloqueEpromKMX(2, 0, 25, buf); },
       "Tamaño maximo 24 bytes"},
      {"no buffer", [&] { return LeerBloqueMemoriaRegulador(1, true, kCode, 0, 0, 4, nullptr); },
       ""},
      {"no EEPROM data",
       [&] { return EscribirBloqueEpromRegulador(1, true, kCode, 0, 0, 4, nullptr); }, ""},
      {"typed read port 0", [&] { return LeerByteRegulador(0, true, kCode, 0, 0, buf); }, ""},
      {"typed write port 21", [&] { return EscribirLongRegulador(21, true, kCode, 0, 0, 5); }, ""},
  };
  // Also builds the lines before the first case, so that a call wrongly let through would reach a
  // simulator and be counted.
  const uint64_t before = L().TotalReceived();
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(c.call()) << c.what;
    const std::string shown = ::testing::internal::GetCapturedStderr();
    // For a silent case the expected text is empty, so an unexpected message fails the test too.
    EXPECT_EQ(shown, *c.message ? std::string(c.message) + "\n" : "") << c.what;
  }
  EXPECT_EQ(L().TotalReceived(), before);
}

TEST(BusExportChecks, Port20IsTheLastPort) {
  L();
  uint8_t b = 0;
  EXPECT_TRUE(EscribirByteRegulador(kLastPort, true, kCode, 1, 1, 0x77));
  EXPECT_TRUE(LeerByteRegulador(kLastPort, true, kCode, 1, 1, &b));
  EXPECT_EQ(b, 0x77);
}

TEST(BusExportChecks, KmxEepromAndReset) {
  L();
  const uint8_t data[5] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
  uint8_t got[5] = {};
  ASSERT_TRUE(EscribirBloqueEpromKMX(kKmxPort, 0x0010, 5, data));
  ASSERT_TRUE(LeerBloqueEpromKMX(kKmxPort, 0x0010, 5, got));
  EXPECT_EQ(0, std::memcmp(got, data, 5));
  const auto stored = L().kmx.Locked([](Simulation::Devices& d) {
    // The end is exclusive: 0x10 up to 0x15 gives the five bytes written.
    return Bytes(d.kmx->eeprom().begin() + 0x10, d.kmx->eeprom().begin() + 0x15);
  });
  EXPECT_EQ(stored, Bytes(data, data + 5));

  ResetKMX(kKmxPort);
  // The simulator is shared by the whole process, so another ResetKMX on this line before this
  // point would break the exact count.
  EXPECT_EQ(L().kmx.Locked([](Simulation::Devices& d) { return d.kmx->resets(); }), 1);
  const Bytes wire = L().kmx.line().Received();
  // A Modbus write to address 0 with five data bytes, each 7; the length appears as a 16-bit count
  // and again as a byte count.
  Bytes reset{0x01, 0x65, 0x00, 0x00, 0x00, 0x05, 0x05, 7, 7, 7, 7, 7};
  sim::AppendModbusCrc(reset);
  ASSERT_GE(wire.size(), reset.size());
  // The log also holds earlier traffic, so only its tail is compared; nothing may be sent on this
  // line between the reset and the copy.
  EXPECT_EQ(Bytes(wire.end() - static_cast<long>(reset.size()), wire.end()), reset);
}

TEST(BusExportFailures, SilentLineFillsOnTheTenthFailureUntilASuccess) {
  Simulation& s = L().rs;
  s.line().SetFaults(0, 0);
  uint8_t b = 0;
  // Failures left over from earlier tests would move the tenth one, so a successful read starts
  // the count from zero.
  ASSERT_TRUE(LeerByteRegulador(kRsPort, true, kCode, 0, 0, &b));  // counter back to 0
  s.line().SetFaults(1.0, 0);
  // Failures 1 to 9 must leave 0x11 in the buffer, while 10 and 11 must fill it with 0xFF. At 500
  // ms or more each, the loop takes at least 5.5 seconds.
  for (int failure = 1; failure <= 11; ++failure) {
    uint8_t buf[3] = {0x11, 0x11, 0x11};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LeerBloqueMemoriaRegulador(kRsPort, true, kCode, 0, 0, 3, buf));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_EQ(buf[2], failure >= 10 ? 0xFF : 0x11) << "failure " << failure;
  }
  s.line().SetFaults(0, 0);
  ASSERT_TRUE(LeerByteRegulador(kRsPort, true, kCode, 0, 0, &b));
  s.line().SetFaults(1.0, 0);
  uint8_t buf[1] = {0x11};
  EXPECT_FALSE(LeerBloqueMemoriaRegulador(kRsPort, true, kCode, 0, 0, 1, buf));
  EXPECT_EQ(buf[0], 0x11);  // a success started the count again
  s.line().SetFaults(0, 0);
}

TEST(BusExportFailures, GarblingKmxIsReportedByFalloKMX) {
  Simulation& s = L().kmx;
  uint8_t b = 0;
  s.line().SetFaults(0, 0);
  ASSERT_TRUE(LeerByteRegulador(kKmxPort, false, kCode, 0, 0, &b));
  EXPECT_FALSE(FalloKMX(kKmxPort));
  s.line().SetFaults(0, 1.0);
  // The flag is checked only after three failures in a row, so the test does not settle at which
  // of them it rises.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(LeerByteRegulador(kKmxPort, false, kCode, 0, 0, &b));
  EXPECT_TRUE(FalloKMX(kKmxPort));
  s.line().SetFaults(0, 0);
  ASSERT_TRUE(EscribirByteRegulador(kKmxPort, false, kCode, 0, 0, 1));
  // One successful call is enough to clear the flag.
  EXPECT_FALSE(FalloKMX(kKmxPort));
}

TEST(BusExportFailures, PortThatCannotOpenIsNoAnswerAndIsTriedAgain) {
  setenv("DRIVERQ5_COM5", "/nonexistent/veltra-tty", 1);
  uint8_t buf[2] = {};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(LeerBloqueMemoriaRegulador(kMissingPort, true, kCode, 0, 0, 2, buf));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DLL AbrirPuerto: Imposible Abrir Puerto com5\n");
  Simulation late(sim::LinkKind::Rs, {{kCode, false}}, {});
  // A failed open does not bind the port: the next call looks the variable up again and finds the
  // new device.
  setenv("DRIVERQ5_COM5", late.SlavePath().c_str(), 1);
  EXPECT_TRUE(EscribirBloqueMemoriaRegulador(kMissingPort, true, kCode, 0, 0, 2, buf));
  // The port stays bound to this line; once it is gone the library just sees a hung-up line.
}

TEST(BusExportFailures, APortWhoseDeviceIsInUseSaysSoAndIsNoAnswer) {
  // Port 8 takes the RS line's device while port 1 holds it.
  L();
  uint8_t b = 0;
  ASSERT_TRUE(LeerByteRegulador(kRsPort, true, kCode, 0, 0, &b));
  setenv("DRIVERQ5_COM8", L().rs.SlavePath().c_str(), 1);
  // Taken after port 1 has opened the device, so the comparison below covers only the attempt
  // through port 8.
  const uint64_t before = L().TotalReceived();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(LeerByteRegulador(8, true, kCode, 0, 0, &b));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "DLL AbrirPuerto: Puerto com8 ocupado por otro programa\n");
  EXPECT_EQ(L().TotalReceived(), before);
  // The refused attempt must not disturb the port that already holds the device.
  EXPECT_TRUE(LeerByteRegulador(kRsPort, true, kCode, 0, 0, &b));
}

TEST(BusExportFailures, BytesOneByOneStillMakeAnAnswer) {
  L();
  uint8_t buf[24] = {};
  // This line is simulated at a baud rate, so the answer arrives spread over time; a reader that
  // took the first bytes for the whole answer would fail here.
  EXPECT_TRUE(LeerBloqueMemoriaRegulador(kPacedPort, true, kCode, 7, 0, 24, buf));
}

// A device that answers every request with whatever the current case says.
TEST(BusExportFailures, BadAnswersNeverBreakTheLibrary) {
  // The handler reads this while the test thread is blocked in a library call, so the two run on
  // different threads.
  std::atomic<int> which{0};
  // In the glued case each half is consistent by itself, 0x23 + 0x01 + 0x05 = 0x29, so a checksum
  // over the first four bytes alone would accept it.
  std::vector<Bytes> answers = {
      Bytes(300, 0xAB),                                  // oversized garbage
      {0x23, 0x01},                                      // partial
      {0x23, 0x01, 0x05, 0x29, 0x23, 0x01, 0x05, 0x29},  // two answers glued
      {},                                                // silence
      {0x23, 0x01, 0x05, 0x05, 0x05, 0x2E},              // valid sum, one byte too long
  };
  // Declared after the index and the answers, so it is destroyed first and its handler cannot
  // outlive what it captured by reference.
  sim::PtyServer line([&](std::span<const uint8_t>) { return std::vector<Bytes>{answers[which]}; },
                      [] {}, {});
  setenv("DRIVERQ5_COM6", line.SlavePath().c_str(), 1);
  for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
    which = i;
    uint8_t buf[2] = {0x44, 0x44};
    EXPECT_FALSE(LeerBloqueMemoriaRegulador(kBadLinePort, true, kCode, 0, 0, 2, buf)) << i;
    // The five failures stay below the tenth, at which a buffer is filled with 0xFF, so the bytes
    // must be untouched. Cases added here count toward that limit.
    EXPECT_EQ(buf[0], 0x44) << i;
  }
  // The port stays bound to this line; once it is gone the library just sees a hung-up line.
}

}  // namespace
}  // namespace veltra::busdriver
