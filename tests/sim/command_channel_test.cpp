/*
 * Sends text commands to a simulation through RunCommand and checks the replies, then reads its
 * state back as one line of JSON. Each test builds its own simulation with controllers 1 and 7,
 * the second starting in its boot loader, and later commands see what earlier ones stored.
 */
#include "sim/command_channel.h"

#include <gtest/gtest.h>

#include "tests/support/json_file.h"

namespace veltra::sim {
namespace {

TEST(SimCommandChannel, ChangesAndShowsDevices) {
  Simulation sim(LinkKind::Rs, {{1, false}, {7, true}}, {});
  struct Step {
    const char* line;
    const char* reply;
  };
  // The order counts, as a get reads what the set before it wrote. EEPROM address 0x100 is read
  // back as 256. Two bytes from offset 255 would pass the block's end, hence "out of range".
  const Step steps[] = {
      {"set 7 3 10 1 0x02 255", "OK"},
      {"get 7 3 10 3", "DATA 01 02 ff"},
      {"seteeprom 1 0x100 9 8", "OK"},
      {"geteeprom 1 256 2", "DATA 09 08"},
      {"get 9 0 0 1", "ERR no controller 9"},
      {"set 1 3 255 1 2", "ERR out of range"},
      {"set 1 3 0 256", "ERR bytes are 0..255"},
      {"set 1 300 0 1", "ERR bad address"},
      {"get 1 3 0", "ERR wrong number of arguments"},
      {"get 1 3 zero 1", "ERR not a number: zero"},
      {"faults 2 0", "ERR usage: faults DROP GARBLE (0..1)"},
      {"faults 0.5 0", "OK"},
      {"stats", "RX 0 TX 0"},
      {"launch", "ERR unknown command: launch"},
      {"", ""},
  };
  for (const Step& s : steps) {
    const CommandResult r = RunCommand(sim, s.line);
    EXPECT_EQ(r.reply, s.reply) << s.line;
    EXPECT_FALSE(r.quit);
  }
  EXPECT_TRUE(RunCommand(sim, "quit").quit);
  EXPECT_TRUE(RunCommand(sim, "dump").dump);
}

TEST(SimCommandChannel, DumpHoldsEveryController) {
  Simulation sim(LinkKind::Qc5, {{1, false}, {7, true}}, {});
  RunCommand(sim, "set 7 9 0 0xAB");
  const std::string text = sim.DumpJson();
  EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
  const nlohmann::json json = veltra::testing::ParseJson(text);
  ASSERT_EQ(json["controllers"].size(), 2u);
  const nlohmann::json& uno = json["controllers"][0];
  EXPECT_EQ(uno["code"], 1);
  EXPECT_EQ(uno["mode"], "firmware");
  EXPECT_EQ(uno["state"], 0);
  const nlohmann::json& siete = json["controllers"][1];
  EXPECT_EQ(siete["code"], 7);
  EXPECT_EQ(siete["mode"], "bios");
  // One written byte and 255 zero bytes, at two digits each.
  EXPECT_EQ(siete["blocks"]["9"], "ab" + std::string(510, '0'));
  // Block 7 is dumped although no command wrote to it.
  EXPECT_TRUE(siete["blocks"].contains("7"));
  EXPECT_FALSE(siete["blocks"].contains("8"));
  EXPECT_EQ(siete["eeprom"], std::string(2 * 2048, '0'));
  EXPECT_EQ(json["zurs"], nlohmann::json::array());
  EXPECT_TRUE(json["kmx"].is_object());
}

}  // namespace
}  // namespace veltra::sim
