// The k480sim program itself: its first line, the command channel, signals and the dump.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra::sim {
namespace {

// The dump file is read twice: once after SIGUSR1, while the process still serves, and once after
// SIGTERM has ended it with status 0. Controllers appear in it in the order of their options, so
// index 0 is code 5 and index 1 is code 9.
TEST(SimProgram, ServesUntilSigtermAndDumpsItsDevices) {
  veltra::testing::TempDir dir;
  const auto link = dir / "ttyK480";
  const auto dump = dir / "state.json";
  // A bare code starts the controller in firmware mode and the suffix ":bios" in bios mode; the
  // "mode" fields of the dump are checked against this.
  veltra::testing::SimProcess sim({"--link", "qc5", "--controller", "5", "--controller", "9:bios",
                                   "--symlink", link.string(), "--dump", dump.string(), "--seed",
                                   "3"});
  const std::string first = sim.Line();
  ASSERT_EQ(first.rfind("PTY /dev/pts/", 0), 0u) << first;
  // Dropping the four characters of "PTY " leaves the device path, which the link must name
  // exactly.
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), first.substr(4));
  // The arguments are controller, block, offset and then a value to write or a number of bytes to
  // read. The write of 1 to block 7 offset 0 therefore changes what the read from the same place
  // returns.
  sim.Say("set 5 7 0 1\nget 5 7 0 2\nhelp\n");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "DATA 04 00");  // run with no program: checksum error
  EXPECT_EQ(sim.Line().rfind("OK commands:", 0), 0u);
  sim.Notify(SIGUSR1);
  sim.Say("stats\n");  // answered after the signal was taken
  EXPECT_EQ(sim.Line(), "RX 0 TX 0");
  // The stats answer has to be read before this line. Without that wait the file could still be
  // absent or incomplete.
  EXPECT_EQ(veltra::testing::ReadJson(dump)["controllers"][0]["code"], 5);
  sim.CloseInput();  // end of input does not stop it
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const nlohmann::json json = veltra::testing::ReadJson(dump);
  ASSERT_EQ(json["controllers"].size(), 2u);
  EXPECT_EQ(json["controllers"][0]["code"], 5);
  EXPECT_EQ(json["controllers"][0]["mode"], "firmware");
  // The same 4 that the get command returned as its first byte.
  EXPECT_EQ(json["controllers"][0]["state"], 4);
  EXPECT_EQ(json["controllers"][1]["code"], 9);
  EXPECT_EQ(json["controllers"][1]["mode"], "bios");
  // symlink_status looks at the link itself. A plain exists() would follow it and also say false
  // for a leftover link whose terminal is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

// Each --zur option gives a unit code and four board numbers. Points are counted from 1, so
// setting point 2 changes the second number of the POINTS line, and a point that is not an input
// is refused without changing anything.
TEST(SimProgram, ZurUnitsTakeInputsShowOutputsAndAppearInTheDump) {
  veltra::testing::TempDir dir;
  const auto dump = dir / "state.json";
  veltra::testing::SimProcess sim(
      {"--link", "qc5", "--zur", "5:2,1,0,0", "--zur", "6:3,0,0,4", "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  // All six commands go out before an answer is read. The answers come back in command order, so
  // the expectations below must keep that order too.
  sim.Say("zurset 5 2 1\nzurset 6 2 3000\nzurset 5 3 1\nzurset 8 1 1\nzurget 5\nzurget 6\n");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "ERR not an input point");
  EXPECT_EQ(sim.Line(), "ERR no zur 8");
  EXPECT_EQ(sim.Line(), "POINTS 0 1 0 0 0 0 0 0");
  // The 3000 is held at the top of the range, 2047. Keeping only its low 11 bits would have given
  // 952.
  EXPECT_EQ(sim.Line(), "POINTS 0 2047 0 0 0 0 0 0");  // an analog input holds 11 bits
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const nlohmann::json zurs = veltra::testing::ReadJson(dump)["zurs"];
  ASSERT_EQ(zurs.size(), 2u);
  // The whole object is compared, so a key added to a unit's dump fails here until it is listed.
  // Key order does not matter.
  EXPECT_EQ(zurs[0], nlohmann::json::parse(R"({"code": 5, "boards": [2, 1, 0, 0],
      "points": [0, 1, 0, 0, 0, 0, 0, 0], "reset_pending": true, "inhibited": false})"));
  EXPECT_EQ(zurs[1]["code"], 6);
}

TEST(SimProgram, ControllerCommandsShowFramesClockAndMode) {
  veltra::testing::SimProcess sim({"--controller", "7:bios", "--controller", "8"});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  // Nothing is sent over the line in this test, so the frame counters must still be zero. Month 13
  // is refused, and the later look at the clock shows that the refusal left the earlier setting in
  // force.
  sim.Say(
      "mode 7\nframes 7\nclock 8 2023-12-31T23:59:58\nclock 8 2023-13-01T00:00:00\n"
      "mode 7 firmware\nmode 7\nframes 9\n");
  EXPECT_EQ(sim.Line(), "MODE bios");
  EXPECT_EQ(sim.Line(),
            "FRAMES identify=0 read_clock=0 set_clock=0 enter_bios=0 program_block=0 "
            "end_programming=0 loader_check=0 change_code=0 read_block=0");
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line().rfind("ERR", 0), 0u);
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Line(), "MODE firmware");
  EXPECT_EQ(sim.Line(), "ERR no controller 9");
  sim.Say("dump\n");
  // Unlike --dump, the dump command answers on the command channel, and the JSON must fit on one
  // line because Line() takes a single line.
  const nlohmann::json json = veltra::testing::ParseJson(sim.Line());
  const nlohmann::json& ocho = json["controllers"][1];
  // The clock runs on from where it was set.
  EXPECT_EQ(ocho["clock"].get<std::string>().rfind("2023-12-31T23:5", 0), 0u) << ocho["clock"];
  EXPECT_EQ(ocho["flash_start"], 16384);
  EXPECT_EQ(ocho["flash_end"], 57344);
  // Flash is dumped as two hex digits per byte with the end address excluded: 57344 - 16384 =
  // 40960 bytes, or 81920 digits. The leading "ffff" is thus two bytes of 0xFF, as no program was
  // loaded.
  EXPECT_EQ(ocho["flash"].get<std::string>().size(), 2u * (57344 - 16384));
  EXPECT_EQ(ocho["flash"].get<std::string>().substr(0, 4), "ffff");
  EXPECT_EQ(ocho["frames"]["identify"], 0);
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
}

TEST(SimProgram, QuitCommandAndBadOptions) {
  veltra::testing::SimProcess sim({});
  EXPECT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  sim.Say("dump\nquit\n");
  // With no options there is still a controller, with code 1.
  EXPECT_EQ(veltra::testing::ParseJson(sim.Line())["controllers"][0]["code"], 1);
  EXPECT_EQ(sim.Line(), "OK");
  EXPECT_EQ(sim.Wait(), 0);
  // Each set of options must end the process with status 2. The last one uses a unit description
  // that is accepted together with --link qc5 and is refused only because that option is absent;
  // the two before it have too few boards and an unknown board number.
  for (auto args : std::vector<std::vector<std::string>>{{"--link", "usb"},
                                                         {"--drop", "1.5"},
                                                         {"--controller", "1024"},
                                                         {"--frobnicate", "1"},
                                                         {"--speed", "0"},
                                                         {"--link", "qc5", "--zur", "5:2,1,0"},
                                                         {"--link", "qc5", "--zur", "5:2,1,0,8"},
                                                         {"--zur", "5:2,1,0,0"}}) {
    veltra::testing::SimProcess bad(args);
    EXPECT_EQ(bad.Wait(), 2) << args[0];
  }
}

TEST(SimProgram, SymlinkReplacesOnlyASymbolicLinkAndDumpMustBeWritable) {
  veltra::testing::TempDir dir;
  const auto file = dir.write("notes.txt", "keep me\n");
  {
    // A regular file at the link's path must stop the start, since replacing it would destroy the
    // user's data.
    veltra::testing::SimProcess sim({"--symlink", file.string()});
    EXPECT_EQ(sim.Line(), "");  // it never starts
    EXPECT_EQ(sim.Wait(), 2);
  }
  EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(file)));
  EXPECT_EQ(veltra::testing::TempDir::read(file), "keep me\n");

  // An old link is replaced, and removed at exit.
  const auto link = dir / "tty";
  // The old link points at notes.txt, so anything written through the link instead of replacing it
  // would show up in the file's text at the end.
  std::filesystem::create_symlink(file, link);
  {
    veltra::testing::SimProcess sim({"--symlink", link.string()});
    const std::string first = sim.Line();
    ASSERT_EQ(first.rfind("PTY ", 0), 0u);
    EXPECT_EQ(std::filesystem::read_symlink(link).string(), first.substr(4));
    EXPECT_EQ(sim.Signal(SIGTERM), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  EXPECT_EQ(veltra::testing::TempDir::read(file), "keep me\n");

  // Neither a path in a missing directory nor a directory itself can be written as a file. Both
  // are refused before the PTY line, not at exit when the state would be lost.
  for (const auto& dump : {dir / "missing" / "state.json", dir.path()}) {
    veltra::testing::SimProcess sim({"--dump", dump.string()});
    EXPECT_EQ(sim.Line(), "") << dump;
    EXPECT_EQ(sim.Wait(), 2) << dump;
  }
}

}  // namespace
}  // namespace veltra::sim
