// The programs themselves: k480sim with one controller, veltra-cli transferring the example.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/cli_process.h"
#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

const std::string kExample = std::string(VELTRA_SOURCE_DIR) + "/resources/ejemplos/deposito/";

TEST(CliTransfer, ProgramsTheSimulatedControllerWithTheExample) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  testing::SimProcess sim(
      {"--link", "rs", "--controller", "7", "--symlink", tty.string(), "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  setenv("DRIVERQ5_COM1", tty.c_str(), 1);
  const std::string& example = kExample;
  const auto image = dir / "image.bin";
  const CliResult compiled = VeltraCli({"compile", example + "deposito.bas", "--project",
                                        example + "deposito.kvx", "--image", image.string()});
  ASSERT_EQ(compiled.code, 0) << compiled.output;

  const CliResult r =
      VeltraCli({"transfer", example + "deposito.bas", "--project", example + "deposito.kvx",
                 "--port", "1", "--link", "rs", "--code", "7"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.out, "Equipo programado\n") << r.output;

  std::string hex;
  char two[3];
  for (unsigned char c : testing::TempDir::read(image)) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  ASSERT_GT(hex.size(), 8u);
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const nlohmann::json json = testing::ReadJson(dump)["controllers"][0];
  EXPECT_EQ(json["flash"].get<std::string>().substr(0, hex.size()), hex);
  EXPECT_EQ(json["mode"], "firmware");
}

TEST(CliTransfer, CtrlCEndsTheTransferCleanly) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  testing::SimProcess sim({"--link", "rs", "--controller", "7", "--baud", "4800", "--symlink",
                           tty.string(), "--dump", dump.string()});
  ASSERT_EQ(sim.Line().rfind("PTY ", 0), 0u);
  setenv("DRIVERQ5_COM1", tty.c_str(), 1);
  VeltraCliProcess cli({"transfer", kExample + "deposito.bas", "--project",
                        kExample + "deposito.kvx", "--port", "1", "--link", "rs", "--code", "7"});
  // The transfer's progress has started: the controller was sent to its boot loader.
  ASSERT_TRUE(cli.ReadUntil("10%\n")) << cli.output;
  cli.Notify(SIGINT);
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_NE(cli.output.find("Transferencia interrumpida\n"), std::string::npos) << cli.output;
  EXPECT_NE(cli.output.find("queda en su cargador (modo BIOS), sin programa: una nueva "
                            "transferencia lo recupera"),
            std::string::npos)
      << cli.output;
  EXPECT_EQ(cli.output.find("Equipo programado"), std::string::npos);
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  // Neither end of programming nor reset: the controller stays in its boot loader.
  const nlohmann::json json = testing::ReadJson(dump)["controllers"][0];
  EXPECT_EQ(json["frames"]["end_programming"], 0);
  EXPECT_EQ(json["mode"], "bios");
}

// A copy of the program with no ../lib beside it: compiling needs no bus library; a command
// that talks to a line says the library is missing instead of finding no controller.
TEST(CliTransfer, OnlyTheLineCommandsLoadTheBusLibrary) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "bin");
  const std::string program = (dir / "bin" / "veltra-cli").string();
  std::filesystem::copy_file(VELTRA_CLI_PATH, program);
  const auto image = dir / "image.bin";
  const CliResult compiled = VeltraCli({"compile", kExample + "deposito.bas", "--project",
                                        kExample + "deposito.kvx", "--image", image.string()},
                                       program);
  EXPECT_EQ(compiled.code, 0) << compiled.output;
  EXPECT_GT(std::filesystem::file_size(image), 8u);

  const CliResult scan = VeltraCli({"scan", "--port", "1", "--link", "rs", "--settings",
                                    std::string(VELTRA_SOURCE_DIR) + "/resources/veltra.ini"},
                                   program);
  EXPECT_EQ(scan.code, 3) << scan.output;
  EXPECT_NE(scan.err.find("no se puede cargar la biblioteca de comunicaciones libDriverQ5.so"),
            std::string::npos)
      << scan.output;
}

}  // namespace
}  // namespace veltra
