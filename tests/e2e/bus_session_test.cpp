// A host program's session through libDriverQ5.so against a running k480sim.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "busdriver/driverq5.h"
#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

TEST(BusSession, BlockReadsAndWritesThroughAKmxOnK480sim) {
  testing::TempDir dir;
  const auto link = dir / "ttyK480";
  const auto dump = dir / "state.json";
  testing::SimOnPort sim(3, {"--link", "qc5", "--controller", "1", "--symlink", link.string(),
                             "--dump", dump.string()});
  ASSERT_TRUE(sim.started());

  uint8_t out[24], in[24] = {};
  // Gives 1, 4, 7 and so on up to 70, all different, so a shifted or repeated byte shows in the
  // comparison.
  for (int i = 0; i < 24; ++i) out[i] = static_cast<uint8_t>(3 * i + 1);
  for (uint8_t block : {uint8_t{0}, uint8_t{7}, uint8_t{42}}) {
    ASSERT_TRUE(EscribirBloqueMemoriaRegulador(3, false, 1, block, 16, 24, out)) << int{block};
    ASSERT_TRUE(LeerBloqueMemoriaRegulador(3, false, 1, block, 16, 24, in)) << int{block};
    EXPECT_EQ(0, std::memcmp(in, out, 24));
  }
  ASSERT_TRUE(EscribirWordRegulador(3, false, 1, 42, 100, 0xBEEF));
  EXPECT_FALSE(FalloKMX(3));

  // Reads from 99, one before the word: the leading 00 shows that byte untouched, and ef be shows
  // the low byte stored first.
  sim.Say("get 1 42 99 3\n");
  EXPECT_EQ(sim.Line(), "DATA 00 ef be");
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const std::string block = testing::ReadJson(dump)["controllers"][0]["blocks"]["42"];
  // 38 hex digits are 19 bytes: 16 zeros below the written offset, then 01 04 07, the start of the
  // pattern.
  EXPECT_EQ(block.substr(0, 38), "00000000000000000000000000000000010407");
}

}  // namespace
}  // namespace veltra
