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

TEST(SimProgram, QuitCommandAndBadOptions) {
  testing::SimProcess sim({});
  EXPECT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  sim.Say("dump\nquit\n");
  EXPECT_EQ(sim.Line().rfind("{\"controllers\": [{\"code\": 1,", 0), 0u);
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Wait(), 0);
  for (auto args : std::vector<std::vector<std::string>>{
           {"--link", "usb"}, {"--drop", "1.5"}, {"--controller", "1024"}, {"--frobnicate", "1"}}) {
    testing::SimProcess bad(args);
    EXPECT_EQ(bad.Wait(), 2) << args[0];
  }
}

}  // namespace
}  // namespace veltra::sim
