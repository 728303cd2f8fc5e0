#include "sim/command_channel.h"

#include <gtest/gtest.h>

namespace veltra::sim {
namespace {

TEST(SimCommandChannel, ChangesAndShowsDevices) {
  Simulation sim(LinkKind::Rs, {{1, false}, {7, true}}, {});
  struct Step {
    const char* line;
    const char* reply;
  };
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
  const std::string json = sim.DumpJson();
  EXPECT_NE(json.find("{\"controllers\": [{\"code\": 1, \"mode\": \"firmware\", \"state\": 0,"),
            std::string::npos);
  EXPECT_NE(json.find("{\"code\": 7, \"mode\": \"bios\""), std::string::npos);
  EXPECT_NE(json.find("\"9\": \"ab" + std::string(510, '0') + "\""), std::string::npos);
  EXPECT_NE(json.find("\"eeprom\": \"" + std::string(2 * 2048, '0') + "\""), std::string::npos);
  EXPECT_NE(json.find("], \"zurs\": [], \"kmx\": {"), std::string::npos);
}

}  // namespace
}  // namespace veltra::sim
