// The k480sim program itself: its first line, the command channel, signals and the dump.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "tests/sim/sim_process.h"
#include "tests/support/temp_dir.h"

namespace veltra::sim {
namespace {

TEST(SimProgram, ServesUntilSigtermAndDumpsItsDevices) {
  testing::TempDir dir;
  const auto link = dir / "ttyK480";
  const auto dump = dir / "state.json";
  testing::SimProcess sim({"--link", "qc5", "--controller", "5", "--controller", "9:bios",
                           "--symlink", link.string(), "--dump", dump.string(), "--seed", "3"});
  const std::string first = sim.Line();
  ASSERT_EQ(first.rfind("PTY /dev/pts/", 0), 0u) << first;
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), first.substr(4));
  sim.Say("set 5 7 0 1\nget 5 7 0 2\nhelp\n");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "DATA 01 00");
  EXPECT_EQ(sim.Line().rfind("OK commands:", 0), 0u);
  sim.Notify(SIGUSR1);
  sim.Say("stats\n");  // answered after the signal was taken
  EXPECT_EQ(sim.Line(), "RX 0 TX 0");
  EXPECT_NE(testing::TempDir::read(dump).find("\"code\": 5"), std::string::npos);
  sim.CloseInput();  // end of input does not stop it
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const std::string json = testing::TempDir::read(dump);
  EXPECT_NE(json.find("{\"code\": 5, \"mode\": \"firmware\", \"state\": 1,"), std::string::npos);
  EXPECT_NE(json.find("{\"code\": 9, \"mode\": \"bios\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(SimProgram, ZurUnitsTakeInputsShowOutputsAndAppearInTheDump) {
  testing::TempDir dir;
  const auto dump = dir / "state.json";
  testing::SimProcess sim(
      {"--link", "qc5", "--zur", "5:2,1,0,0", "--zur", "6:3,0,0,4", "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  sim.Say("zurset 5 2 1\nzurset 6 2 3000\nzurset 5 3 1\nzurset 8 1 1\nzurget 5\nzurget 6\n");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "ERR not an input point");
  EXPECT_EQ(sim.Line(), "ERR no zur 8");
  EXPECT_EQ(sim.Line(), "POINTS 0 1 0 0 0 0 0 0");
  EXPECT_EQ(sim.Line(), "POINTS 0 2047 0 0 0 0 0 0");  // an analog input holds 11 bits
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  EXPECT_NE(testing::TempDir::read(dump).find(
                "\"zurs\": [{\"code\": 5, \"boards\": [2, 1, 0, 0], \"points\": [0, 1, 0, 0, 0, "
                "0, 0, 0], \"reset_pending\": true, \"inhibited\": false}, {\"code\": 6,"),
            std::string::npos);
}

TEST(SimProgram, QuitCommandAndBadOptions) {
  testing::SimProcess sim({});
  EXPECT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  sim.Say("dump\nquit\n");
  EXPECT_EQ(sim.Line().rfind("{\"controllers\": [{\"code\": 1,", 0), 0u);
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Wait(), 0);
  for (auto args : std::vector<std::vector<std::string>>{{"--link", "usb"},
                                                         {"--drop", "1.5"},
                                                         {"--controller", "1024"},
                                                         {"--frobnicate", "1"},
                                                         {"--link", "qc5", "--zur", "5:2,1,0"},
                                                         {"--link", "qc5", "--zur", "5:2,1,0,8"},
                                                         {"--zur", "5:2,1,0,0"}}) {
    testing::SimProcess bad(args);
    EXPECT_EQ(bad.Wait(), 2) << args[0];
  }
}

}  // namespace
}  // namespace veltra::sim
