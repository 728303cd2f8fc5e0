/*
 * Ends the library with LibExit and then calls its block, typed, EPROM and KMX functions,
 * expecting refusal without delay, message or line traffic. One successful write comes first, to
 * show that the line worked. The byte counter, the clock and the captured stderr then span the
 * whole run of calls, so a single call that still waits, prints or sends fails the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "busdriver/driverq5.h"
#include "sim/simulation.h"

namespace veltra::busdriver {
namespace {

using namespace std::chrono_literals;

// One test per process: LibExit ends the library for good.
TEST(BusLifecycle, AfterLibExitEveryCallReturnsAtOnceWithoutTraffic) {
  EXPECT_STREQ(VersionDLL(), "1.39");
  sim::Simulation line(sim::LinkKind::Rs, {{1, false}}, {});
  // Both ports lead to the same simulated line, so one byte counter sees traffic from either.
  setenv("DRIVERQ5_COM1", line.SlavePath().c_str(), 1);
  setenv("DRIVERQ5_COM2", line.SlavePath().c_str(), 1);
  uint8_t buf[24] = {};
  ASSERT_TRUE(EscribirBloqueMemoriaRegulador(1, true, 1, 0, 0, 4, buf));

  LibExit();
  LibExit();  // the second does nothing
  // Taken after the shutdown, so the bytes of the successful write are not counted.
  const uint64_t before = line.line().BytesReceived();
  ::testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  uint8_t b = 0;
  uint16_t w = 0;
  int32_t l = 0;
  float f = 0;
  EXPECT_FALSE(LeerBloqueMemoriaRegulador(1, true, 1, 0, 0, 4, buf));
  // 99 is above the 24-byte packet limit, which otherwise brings an error text. The empty stderr
  // below shows that the ended state is tested first.
  EXPECT_FALSE(LeerBloqueMemoriaRegulador(1, true, 1, 0, 0, 99, buf));  // no message either
  EXPECT_FALSE(EscribirBloqueMemoriaRegulador(2, false, 1, 0, 0, 4, buf));
  EXPECT_FALSE(LeerByteRegulador(1, true, 1, 0, 0, &b));
  EXPECT_FALSE(LeerWordRegulador(1, true, 1, 0, 0, &w));
  EXPECT_FALSE(LeerLongRegulador(1, true, 1, 0, 0, &l));
  EXPECT_FALSE(LeerFloatRegulador(1, true, 1, 0, 0, &f));
  EXPECT_FALSE(EscribirByteRegulador(1, true, 1, 0, 0, 1));
  EXPECT_FALSE(EscribirWordRegulador(1, true, 1, 0, 0, 1));
  EXPECT_FALSE(EscribirLongRegulador(1, true, 1, 0, 0, 1));
  EXPECT_FALSE(EscribirFloatRegulador(1, true, 1, 0, 0, 1));
  EXPECT_FALSE(LeerBloqueEpromRegulador(1, true, 1, 0, 0, 10, buf));
  EXPECT_FALSE(EscribirBloqueEpromRegulador(1, true, 1, 0, 0, 4, buf));
  EXPECT_FALSE(LeerBloqueEpromKMX(2, 0, 4, buf));
  EXPECT_FALSE(EscribirBloqueEpromKMX(2, 0, 4, buf));
  // Returns nothing to check, so the elapsed time and the byte count have to judge it.
  ResetKMX(2);
  EXPECT_FALSE(FalloKMX(2));
  // Far below one time-out: nothing waited for an answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(line.line().BytesReceived(), before);
  EXPECT_STREQ(VersionDLL(), "1.39");
}

}  // namespace
}  // namespace veltra::busdriver
