// The worker's cache, write queue, line lending and ZUR polls through the exports, against
// simulated devices on pseudo-terminals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "busdriver/driverq5.h"
#include "sim/simulation.h"
#include "tests/busdriver/bus_lines.h"

namespace veltra::busdriver {
namespace {

using namespace std::chrono_literals;
using sim::Bytes;
using sim::Simulation;
using testing::Eventually;

// Each number selects the DRIVERQ5_COMn variable its line is published under, so a constant and
// its setenv change together.
constexpr uint8_t kRs = 1, kKmx = 2, kFailing = 4, kRaw = 6;
constexpr uint16_t kCode = 1;
constexpr uint8_t kZurLogic = 5, kZurAnalog = 6, kZurSpare = 7;
// Status word bits as a host sees them.
constexpr int16_t ltPresente = 1, ltCambio = 2, ltReset = 8, ltNoComunica = 32, ltFalloKMX = 64;

// The library binds a port's device once per process, so the tests share these lines.
struct Lines {
  // Starts the three lines and then publishes their paths. It must run before the library first
  // uses these ports. Filling is switched off because the link-state test expects failing blocks
  // to keep their data.
  Lines()
      : rs(sim::LinkKind::Rs, {{kCode, false}}, {}),
        kmx(sim::LinkKind::Qc5, {{kCode, false}}, {},
            {{kZurLogic, {2, 1, 0, 0}}, {kZurAnalog, {3, 2, 0, 0}}, {kZurSpare, {2, 0, 0, 0}}}),
        failing(sim::LinkKind::Rs, {{kCode, false}}, {}) {
    setenv("DRIVERQ5_COM1", rs.SlavePath().c_str(), 1);
    setenv("DRIVERQ5_COM2", kmx.SlavePath().c_str(), 1);
    setenv("DRIVERQ5_COM4", failing.SlavePath().c_str(), 1);
    PonerMemoriACeroSifallo(false);
  }
  Simulation rs, kmx, failing;
};

Lines& L() {
  // Built on the first call and never deleted, so no destructor takes the lines away while the
  // worker may still be polling them.
  static Lines* lines = new Lines();  // lives until the process ends, like the library's ports
  return *lines;
}

// Writes straight into the simulated controller, past the library, so the cache shows it after a
// later refresh.
void SetMemory(Simulation& s, uint8_t block, uint16_t offset, const Bytes& data) {
  s.Locked([&](Simulation::Devices& d) { return d.bus.Find(kCode)->Write(block, offset, data); });
}

// LeerMemoriaVLN2 reports no result, so the buffer starts as 0xEE: bytes that still hold it were
// not delivered.
Bytes Cached(uint8_t port, uint16_t block, uint16_t offset, uint16_t size, uint8_t fill = 0xEE) {
  Bytes out(size, fill);
  LeerMemoriaVLN2(port, 0, kCode, block, offset, size, out.data());
  return out;
}

// Where the bytes first occur in what the host sent, or npos.
size_t Find(const Bytes& wire, const Bytes& pattern) {
  const auto at = std::search(wire.begin(), wire.end(), pattern.begin(), pattern.end());
  // npos is the largest size_t. In a chain of less-than checks a missing earlier pattern therefore
  // fails by itself, and just the last one needs its own test.
  return at == wire.end() ? std::string::npos : static_cast<size_t>(at - wire.begin());
}

TEST(BusWorker, CacheFollowsTheControllerAndRefusesRangesItDoesNotHold) {
  Simulation& s = L().rs;
  SetMemory(s, 7, 0, {1, 2, 3, 4, 5, 6});
  AnadirLecturaVLN2(kRs, 0, kCode, 7, 0, 4, 1, nullptr);
  AnadirLecturaVLN2(kRs, 0, kCode, 7, 4, 2, 1, "");
  // Reading six bytes in one call crosses from the first range into the second, so it works just
  // because they were merged into one block.
  ASSERT_TRUE(Eventually([] { return Cached(kRs, 7, 0, 6) == Bytes{1, 2, 3, 4, 5, 6}; }));
  EXPECT_EQ(LeerVLN2_Byte(kRs, 0, kCode, 7, 5), 6);
  // Values are assembled low byte first: offset 1 holds 2 and 3, giving 0x0302.
  EXPECT_EQ(LeerVLN2_Integer(kRs, 0, kCode, 7, 1), 0x0302);
  EXPECT_EQ(LeerVLN2_Long(kRs, 0, kCode, 7, 2), 0x06050403);
  // Crossing the block's end, another block, another controller: the buffer stays as it was.
  EXPECT_EQ(Cached(kRs, 7, 4, 4), Bytes(4, 0xEE));
  EXPECT_EQ(Cached(kRs, 8, 0, 2), Bytes(2, 0xEE));
  // 263 has 7 as its low byte, yet the read finds nothing: the full block number is compared.
  EXPECT_EQ(Cached(kRs, 7 + 256, 0, 2), Bytes(2, 0xEE));
  EXPECT_EQ(LeerVLN2_Long(kRs, 0, kCode, 7, 4), 0);  // not cached reads as 0

  SetMemory(s, 7, 3, {0x40});
  EXPECT_TRUE(Eventually([] { return Cached(kRs, 7, 3, 1) == Bytes{0x40}; }));
  EXPECT_TRUE(CogerEstadoVLN2(kRs, kCode));
  EXPECT_FALSE(CogerEstadoVLN2(kRs, kCode + 1));

  // Forgotten ranges are refreshed no more and read nothing.
  QuitarVln2(kRs, 0, 99);
  // For the counts to match, no refresh may still be going out when QuitarVln2 returns. The 300 ms
  // pause gives a worker that kept polling time to show up.
  const uint64_t before = s.line().BytesReceived();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(s.line().BytesReceived(), before);
  EXPECT_EQ(Cached(kRs, 7, 0, 4), Bytes(4, 0xEE));
  EXPECT_FALSE(CogerEstadoVLN2(kRs, kCode));
}

TEST(BusWorker, QueuedWritesReachTheControllerInOrder) {
  Simulation& s = L().rs;
  AnadirLecturaVLN2(kRs, 0, kCode, 9, 0, 1, 1, nullptr);  // binds the port for RS
  // Marks where the wire log stands, so the search below skips what earlier tests sent.
  const size_t from = s.line().Received().size();
  const uint8_t a[2] = {0xA1, 0xA2};
  EscribirMemoriaVLN2(kRs, 0, kCode, 7, 10, 2, a);
  // Unlike a cached read, a write to block 263 goes to block 7.
  EscribirVLN2_Integer(kRs, 0, kCode, 7 + 256, 12, 0x0B0C);  // the block's low byte counts
  // 1.5f is 0x3FC00000, sent low byte first as 00 00 C0 3F.
  EscribirVLN2_Single(kRs, 0, kCode, 7, 14, 1.5f);
  // The writes cover 10-11, 12-13 and 14-17 without a gap, so one read of 8 bytes checks all
  // three.
  ASSERT_TRUE(Eventually([&] {
    return s.Locked([](Simulation::Devices& d) { return *d.bus.Find(kCode)->Read(7, 10, 8); }) ==
           Bytes{0xA1, 0xA2, 0x0C, 0x0B, 0x00, 0x00, 0xC0, 0x3F};
  }));
  const Bytes all = s.line().Received();
  const Bytes wire(all.begin() + static_cast<long>(from), all.end());
  // The second byte is the size, the fourth the block and the sixth the offset, followed by the
  // data. Searching for the whole frame keeps a chance match of the data alone from counting.
  const size_t pa = Find(wire, {0xE0, 2, 8, 7, 0, 10, 0xA1, 0xA2});
  const size_t pb = Find(wire, {0xE0, 2, 8, 7, 0, 12, 0x0C, 0x0B});
  const size_t pc = Find(wire, {0xE0, 4, 8, 7, 0, 14, 0x00, 0x00, 0xC0, 0x3F});
  ASSERT_NE(pc, std::string::npos);
  EXPECT_LT(pa, pb);
  EXPECT_LT(pb, pc);
  QuitarVln2(kRs, 0, 0);
}

TEST(BusWorker, RefusedArgumentsShowTheirMessage) {
  // Makes sure the lines exist and filling is off, even when this test runs alone.
  L();
  uint8_t buf[32] = {};
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // Each call breaks one limit: port 0 or 21, 25 bytes for a packet of at most 24, or a bit count
  // just past its maximum or further.
  const Case cases[] = {
      {[&] { AnadirLecturaVLN2(1, 0, 1, 7, 0, 25, 1, nullptr); },
       "DLL Error AnadirLecturaVLN2: Tamaño máximo de paquete 24"},
      {[&] { AnadirLecturaVLN2(0, 0, 1, 7, 0, 4, 1, nullptr); },
       "DLL Error AnadirLecturaVLN2: Puerto ha de ser > 0"},
      {[&] { AnadirLecturaVLN2(21, 0, 1, 7, 0, 4, 1, nullptr); },
       "DLL Error AnadirLecturaVLN2: Puerto ha de ser < 20"},
      {[&] { LeerMemoriaVLN2(0, 0, 1, 7, 0, 4, buf); }, "DLL LeerMemoriaVLN2 Puerto ha de ser > 0"},
      {[&] { LeerMemoriaVLN2(21, 0, 1, 7, 0, 4, buf); },
       "DLL LeerMemoriaVLN2 Puerto ha de ser < 20"},
      {[&] { EscribirMemoriaVLN2(0, 0, 1, 7, 0, 4, buf); },
       "DLL EscribirMemoriaVLN2 Puerto ha de ser > 0"},
      {[&] { EscribirMemoriaVLN2(21, 0, 1, 7, 0, 4, buf); },
       "DLL EscribirMemoriaVLN2 Puerto ha de ser < 20"},
      {[&] { EscribirMemoriaVLN2(1, 0, 1, 7, 0, 25, buf); },
       "DLL EscribirMemoriaVLN2: Tamaño máximo de paquete 24"},
      {[&] { QuitarVln2(0, 0, 1); }, "DLL QuitarVln2 Puerto ha de ser > 0"},
      {[&] { QuitarVln2(21, 0, 1); }, "DLL QuitarVln2 ha de ser < 20"},
      {[&] { MostrarInfoVLN2(0, 0, 1); }, "DLL MostrarInfoVLN2 Puerto ha de ser > 0"},
      {[&] { MostrarInfoVLN2(21, 0, 1); }, "DLL MostrarInfoVLN2 Puerto ha de ser < 20"},
      {[&] { PedirCommLibre(2, 0, 256, 8, 3, buf); },
       "DLL PedirCommLibre: BitsTX y BitsRX han de ser < 256"},
      {[&] { PedirCommLibre(2, 0, 8, 300, 3, buf); },
       "DLL PedirCommLibre: BitsTX y BitsRX han de ser < 256"},
      {[&] {
         int16_t e = 0;
         uint16_t bits = 2049;
         EXPECT_EQ(DevolverCommLibre(&e, &bits, buf), 0);
       },
       "DLL DevolverCommLibre: BitsRX ha de ser <= 2048"},
  };
  const uint64_t before = L().rs.line().BytesReceived() + L().kmx.line().BytesReceived();
  ::testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    c.call();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(c.message) + "\n");
  }
  // Messages go to stderr, so a console program's own output is not mixed with them.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(L().rs.line().BytesReceived() + L().kmx.line().BytesReceived(), before);
  // None of the refused calls may have written to the shared buffer.
  EXPECT_EQ(std::count(buf, buf + 32, 0), 32);
}

TEST(BusWorker, LinkStateFallsAfterThreeFailedRefreshesAndRisesAfterAGoodOne) {
  Simulation& s = L().failing;
  // Drops the pause between transmissions, so that the failures needed here add up sooner. It is
  // set to 10 again at the end for the tests that follow.
  DelayEntreTranmisiones(0);
  AnadirLecturaVLN2(kFailing, 0, kCode, 3, 0, 2, 1, nullptr);
  ASSERT_TRUE(Eventually([] { return CogerEstadoVLN2(kFailing, kCode); }));
  SetMemory(s, 3, 0, {0x12, 0x34});
  // Known data must be in the cache before the line goes silent, or its survival could not be
  // checked.
  ASSERT_TRUE(Eventually([] { return Cached(kFailing, 3, 0, 2) == Bytes{0x12, 0x34}; }));
  // With no answer arriving, failures add up until the state drops; one good refresh after the
  // faults end raises it again.
  s.line().SetFaults(1.0, 0);
  ASSERT_TRUE(Eventually([] { return !CogerEstadoVLN2(kFailing, kCode); }));
  // Without filling, a block that keeps failing holds its last good data.
  EXPECT_EQ(Cached(kFailing, 3, 0, 2), (Bytes{0x12, 0x34}));
  s.line().SetFaults(0, 0);
  EXPECT_TRUE(Eventually([] { return CogerEstadoVLN2(kFailing, kCode); }));
  QuitarVln2(kFailing, 0, 0);
  DelayEntreTranmisiones(10);
}

TEST(BusLending, RawExchangeTakesExactlyTheExpectedCount) {
  sim::PtyServer line(
      [](std::span<const uint8_t> in) {
        // Echoes the request's first byte count plus one extra byte.
        return std::vector<Bytes>{Bytes(in.begin(), in.begin() + in[0]), Bytes{}};
      },
      [] {}, {});
  setenv("DRIVERQ5_COM6", line.SlavePath().c_str(), 1);
  struct Case {
    uint8_t answered;  // bytes the device sends back
    uint8_t expected;
    int16_t result;
    Bytes buffer;
  };
  const Case cases[] = {
      {3, 3, 3, {3, 0x22, 0x33, 0x44}},
      {4, 3, 0, {4, 0x22, 0x33, 0}},     // one too many: the time-out and the first three
      {2, 3, 0, {2, 0x22, 0x33, 0x44}},  // what came before the time-out
  };
  for (const Case& c : cases) {
    // The buffer holds the request and then the answer. Its first byte is both the number of bytes
    // sent and the number the device returns.
    uint8_t buf[4] = {c.answered, 0x22, 0x33, 0x44};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PedirCommLibreRs(kRaw, c.answered, c.expected, 200, buf), c.result);
    if (c.result == 0) {
      // Too few or too many bytes both use up the full 200 ms, because the exchange ends early
      // just on the exact count.
      EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    }
    EXPECT_EQ(Bytes(buf, buf + 4), c.buffer) << int{c.answered};
  }
  uint8_t nothing[1] = {0x55};
  // The 5000 ms limit is not waited for when the expected count is 0.
  EXPECT_EQ(PedirCommLibreRs(kRaw, 0, 0, 5000, nothing), 0);  // nothing expected: at once
}

// A ZUR request for (EL, Nada, Nada, Nada) by hand, 40 bits: 3, the code, the four types,
// 4 zero bits and the count of ones.
Bytes LogicRequest(uint8_t code) {
  // The last byte counts the ones: two in the 3, those of the code, and one in the type bits. Code
  // 7 gives 2 + 3 + 1 = 6, code 99 gives 2 + 4 + 1 = 7.
  return {3, code, 0b01000000, 0b00000000, static_cast<uint8_t>(2 + __builtin_popcount(code) + 1)};
}

TEST(BusLending, TransparentExchangeAndItsHandover) {
  Simulation& s = L().kmx;
  s.Locked([](Simulation::Devices& d) { return d.bus.FindZur(kZurSpare)->SetInput(1, 1); });
  // No unit of the library is polled meanwhile, so the shared result stays ours.
  for (uint8_t z : {kZurLogic, kZurAnalog}) PonerEstadoZur(kKmx, z, false, false, false);
  // The answer overwrites the request in the same buffer, so 5 request bytes are padded to 8.
  Bytes buf = LogicRequest(kZurSpare);
  buf.resize(8, 0);
  // The request is 40 bits and the answer 11: three flag and point bits, 110, then the eight-bit
  // count 00000010. Packed from the top bit that is 11000000 010, the two bytes checked below.
  ASSERT_EQ(PedirCommLibre(kKmx, 0, 40, 11, 3, buf.data()), 1);
  // Reset flag, point 1 on, point 2 off, then the count of ones (2).
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 2), (Bytes{0b11000000, 0b01000000}));
  struct Case {
    uint16_t bits;
    int16_t estado;
  };
  // Just the exact length of 11 bits reports 128. Asking for 12 or 3 still copies the data but
  // reports 0.
  for (const Case& c : {Case{11, 128}, Case{12, 0}, Case{3, 0}}) {
    int16_t estado = -1;
    uint16_t bits = c.bits;
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(DevolverCommLibre(&estado, &bits, out), 1);
    EXPECT_EQ(estado, c.estado) << c.bits;
    // Rounds bits up to bytes: 11 and 12 need 2, 3 needs 1. The byte after that must keep its 9.
    const size_t n = (c.bits + 7u) / 8;
    EXPECT_EQ(Bytes(out, out + n), Bytes(buf.begin(), buf.begin() + static_cast<long>(n)));
    EXPECT_EQ(out[n], 9);
  }
  // Nobody answers code 99: the KMX replies, the handover reports nothing complete.
  buf = LogicRequest(99);
  buf.resize(8, 0);
  // Still returns 1, since the KMX did its part. That the unit was silent shows just in estado, as
  // 0.
  EXPECT_EQ(PedirCommLibre(kKmx, 0, 40, 11, 3, buf.data()), 1);
  int16_t estado = -1;
  uint16_t bits = 11;
  uint8_t out[2];
  DevolverCommLibre(&estado, &bits, out);
  EXPECT_EQ(estado, 0);
}

TEST(BusZurPolling, InputsOutputsAndTheResetHandshake) {
  Simulation& s = L().kmx;
  const auto unit = [&](uint8_t code) {
    return s.Locked([&](Simulation::Devices& d) { return *d.bus.FindZur(code); });
  };
  // Set before the unit is registered, so the first poll can already bring it. Points count from
  // 1, so point 2 arrives in element 1.
  s.Locked([](Simulation::Devices& d) { return d.bus.FindZur(kZurLogic)->SetInput(2, 1); });
  // Board type 9 is registered as Nada, so the unit (EA, EL) sees a request it can decode.
  ASSERT_EQ(AnadirZUR(kKmx, kZurLogic, 2, 1, 0, 0), 0);
  ASSERT_EQ(AnadirZUR(kKmx, kZurAnalog, 3, 2, 9, 0), 0);
  const auto values = [](uint8_t code) {
    std::array<uint16_t, 8> v{};
    CogerValoresZURS(kKmx, code, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    return v;
  };
  ASSERT_TRUE(Eventually([&] { return values(kZurLogic)[1] == 1; }));
  // The sum is 1 + 2 + 8 = 11: present, changed, and a reset not yet acknowledged.
  EXPECT_EQ(CogerEstadoZur(kKmx, kZurLogic), ltPresente | ltCambio | ltReset);

  // The third value is 7, which a logic output cannot hold, so the unit gets 1.
  PonerValoresZURS(kKmx, kZurLogic, 0, 0, 7, 1, 0, 0, 0, 0);  // point 3 limited to 1
  EXPECT_TRUE(
      Eventually([&] { return unit(kZurLogic).point(3) == 1 && unit(kZurLogic).point(4) == 1; }));
  PonerEstadoZur(kKmx, kZurLogic, true, true, true);
  EXPECT_TRUE(
      Eventually([&] { return !unit(kZurLogic).resetPending() && unit(kZurLogic).inhibited(); }));
  // The host's copy of the reset bit clears with a later poll than the unit's own flag, hence a
  // separate wait.
  EXPECT_TRUE(Eventually([&] { return (CogerEstadoZur(kKmx, kZurLogic) & ltReset) == 0; }));

  s.Locked([](Simulation::Devices& d) { return d.bus.FindZur(kZurAnalog)->SetInput(2, 1500); });
  EXPECT_TRUE(Eventually([&] { return values(kZurAnalog)[1] == 1500; }));
  // Neither of the two communication faults, 32 and 64, may be set for a unit that has just
  // delivered a value.
  EXPECT_EQ(CogerEstadoZur(kKmx, kZurAnalog) & (ltNoComunica | ltFalloKMX), 0);
  PonerEstadoZur(kKmx, kZurLogic, false, true, false);
  PonerEstadoZur(kKmx, kZurAnalog, false, true, false);
}

TEST(BusWorker, DiagnosticsWithoutAGuiPrintTheThreeTablesOnce) {
  // The exact output relies on earlier tests having removed their ranges from this port with
  // QuitarVln2; leftovers would add rows.
  Simulation& s = L().rs;
  SetMemory(s, 7, 200, {1, 2, 3, 4, 5, 6});
  AnadirLecturaVLN2(kRs, 0, kCode, 7, 200, 4, 1, nullptr);
  AnadirLecturaVLN2(kRs, 0, kCode, 7, 204, 2, 1, nullptr);
  // Waits for the first refresh, so the printed values are the controller's. 200-203 and 204-205
  // touch and print as one block of 6, though still as two requests.
  ASSERT_TRUE(Eventually([] { return Cached(kRs, 7, 200, 6) == Bytes{1, 2, 3, 4, 5, 6}; }));
  ::testing::internal::CaptureStdout();
  MostrarInfoVLN2(kRs, 0, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Puerto comm1\n"
            "Escrituras Pendientes\n"
            "Num Vln\tBloque\t@ base\tTamaño bloque\tValor\n"
            "Datos solicitados por la aplicación\n"
            "Num Vln\tBloque\t@ base\tTamaño bloque\n"
            "1\t7\t200 - 0x00C8\t4\n"
            "1\t7\t204 - 0x00CC\t2\n"
            "Listado de bloques pedidos al regulador\n"
            "Num Vln\tBloque\t@ base\tTamaño bloque\tValores (decimal)\n"
            "1\t7\t200 - 0x00C8\t6\t1,2,3,4,5,6\n");
  QuitarVln2(kRs, 0, 0);
}

}  // namespace
}  // namespace veltra::busdriver
