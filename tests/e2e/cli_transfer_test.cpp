// The programs themselves: k480sim with one controller, veltra-cli transferring the example.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/cli_process.h"
#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

using testing::ChildProgram;
using testing::CliResult;
using testing::VeltraCli;

// Ends in a slash so that file names can be appended directly.
const std::string kExample = std::string(VELTRA_SOURCE_DIR) + "/resources/ejemplos/deposito/";

// Compiles the example to an image first, then lets the transfer do its own compiling, and
// compares the simulator's flash with that image. The transfer is thus checked by what arrived in
// the controller and not just by its message.
TEST(CliTransfer, ProgramsTheSimulatedControllerWithTheExample) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  testing::SimOnPort sim(
      1, {"--link", "rs", "--controller", "7", "--symlink", tty.string(), "--dump", dump.string()});
  ASSERT_TRUE(sim.started());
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
  // The unsigned type matters: a negative char would be widened and print as ffffff80 instead of
  // 80. The buffer holds two digits and the terminator.
  for (unsigned char c : testing::TempDir::read(image)) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  // An empty image would make the prefix comparison below succeed whatever the flash held.
  ASSERT_GT(hex.size(), 8u);
  // The simulator is ended before its dump is read, so the JSON shows the state after the
  // transfer.
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
  const nlohmann::json json = testing::ReadJson(dump)["controllers"][0];
  // Only the image's length is compared, as the flash may extend beyond the program.
  EXPECT_EQ(json["flash"].get<std::string>().substr(0, hex.size()), hex);
  EXPECT_EQ(json["mode"], "firmware");
}

TEST(CliTransfer, CtrlCEndsTheTransferCleanly) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  const auto dump = dir / "dump.json";
  // The low baud rate stretches the transfer so that the interrupt lands while it is still under
  // way.
  testing::SimOnPort sim(1, {"--link", "rs", "--controller", "7", "--baud", "4800", "--symlink",
                             tty.string(), "--dump", dump.string()});
  ASSERT_TRUE(sim.started());
  ChildProgram cli({"transfer", kExample + "deposito.bas", "--project", kExample + "deposito.kvx",
                    "--port", "1", "--link", "rs", "--code", "7"});
  // The transfer's progress has started: the controller was sent to its boot loader.
  ASSERT_TRUE(cli.ReadUntil("10%\n")) << cli.output;
  cli.Notify(SIGINT);
  // An interrupted transfer is a failure for scripts, even though it ends in an orderly way.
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

// The counter example on a controller with its ZUR unit on the Q5 bus: the belt starts, and
// each piece through the photocell is counted in PIEZAS_TOTAL (block 3, offset 0).
TEST(CliTransfer, TheCounterExampleCountsPiecesOnTheSimulatedController) {
  testing::TempDir dir;
  const auto tty = dir / "tty";
  testing::SimOnPort sim(
      1, {"--link", "qc5", "--controller", "1", "--zur", "0:2,2,1,1", "--symlink", tty.string()});
  ASSERT_TRUE(sim.started());
  const std::string example = std::string(VELTRA_SOURCE_DIR) + "/resources/ejemplos/contador/";
  const CliResult r =
      VeltraCli({"transfer", example + "contador.bas", "--project", example + "contador.kvx",
                 "--port", "1", "--link", "qc5", "--code", "1"});
  ASSERT_EQ(r.code, 0) << r.output;

  // Sends one command and takes one line as its answer, so the calls must stay strictly in pairs.
  const auto ask = [&sim](const std::string& command) {
    sim.Say(command + "\n");
    return sim.Line();
  };
  // Asks until the answer comes, for at most ten seconds; the last answer otherwise.
  const auto becomes = [&ask](const std::string& command,
                              const std::string& answer) -> ::testing::AssertionResult {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string last;
    // Polling is needed because the running program reacts to its inputs in its own time. The last
    // answer is kept for the failure message.
    while (std::chrono::steady_clock::now() < deadline) {
      last = ask(command);
      if (last == answer) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionFailure() << command << " answers " << last;
  };
  ASSERT_EQ(ask("zurset 0 3 1"), "OK");                        // MARCHA
  EXPECT_TRUE(becomes("zurget 0", "POINTS 0 0 1 0 0 0 1 0"));  // CINTA runs
  // Each piece is a rise and a fall of point 1. The total is four bytes with the low one first, so
  // the second piece is awaited as 02 00 00 00.
  for (int piece = 1; piece <= 3; ++piece) {
    ASSERT_EQ(ask("zurset 0 1 1"), "OK");
    EXPECT_TRUE(becomes("get 1 3 0 4", "DATA 0" + std::to_string(piece) + " 00 00 00"));
    ASSERT_EQ(ask("zurset 0 1 0"), "OK");
    // Waits for the controller's memory to show zeros again before the next rise; a point set too
    // early could pass unnoticed and lose a piece.
    EXPECT_TRUE(becomes("get 1 5 0 2", "DATA 00 00"));
  }
  // The display must agree with the three pieces counted in memory.
  EXPECT_TRUE(becomes("display 1", "DISPLAY |Lote 3/50       |Total 3         |"));
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
}

// The shipped settings with one retry per block and a short RS wait, so a dead line gives up soon.
std::filesystem::path ImpatientSettings(const testing::TempDir& dir) {
  std::string ini =
      testing::TempDir::read(std::string(VELTRA_SOURCE_DIR) + "/resources/veltra.ini");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"Reintentos=3", "Reintentos=1"},
        {"ESPERARS=300", "ESPERARS=100"}}) {
    // A setting whose text is not found is left as shipped: the tests would then take longer but
    // use a valid file.
    const size_t at = ini.find(from);
    if (at != std::string::npos) ini.replace(at, from.size(), to);
  }
  return dir.write("impaciente.ini", ini);
}

// Kills the simulator without warning in the middle of a transfer, then runs the very same command
// against a new one. The first run must report failure and never claim success; the second shows
// that the port and the settings remain usable.
TEST(CliTransfer, SimulatorKilledMidTransferEndsWithTheMessageAndAFreshOneIsProgrammed) {
  testing::TempDir dir;
  const auto settings = ImpatientSettings(dir).string();
  const std::vector<std::string> transfer{"transfer",   kExample + "deposito.bas",
                                          "--project",  kExample + "deposito.kvx",
                                          "--port",     "1",
                                          "--link",     "rs",
                                          "--code",     "7",
                                          "--settings", settings};
  {
    // The inner scope destroys the first simulator and the command before port 1 is given to the
    // second simulator.
    const auto tty = dir / "tty1";
    testing::SimOnPort sim(
        1, {"--link", "rs", "--controller", "7", "--baud", "4800", "--symlink", tty.string()});
    ASSERT_TRUE(sim.started());
    ChildProgram cli(transfer);
    // The blocks are being written.
    ASSERT_TRUE(cli.ReadUntil("10%\n")) << cli.output;
    // SIGKILL cannot be handled, so the simulator gets no chance to finish a frame or say goodbye.
    sim.Signal(SIGKILL);
    EXPECT_EQ(cli.Wait(), 1) << cli.output;
    EXPECT_NE(cli.output.find("Error no se puede transferir el programa"), std::string::npos)
        << cli.output;
    EXPECT_EQ(cli.output.find("Equipo programado"), std::string::npos) << cli.output;
  }
  const auto tty = dir / "tty2";
  const auto dump = dir / "dump.json";
  testing::SimOnPort sim(
      1, {"--link", "rs", "--controller", "7", "--symlink", tty.string(), "--dump", dump.string()});
  ASSERT_TRUE(sim.started());
  const CliResult r = VeltraCli(transfer);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.out, "Equipo programado\n") << r.output;
}

// A copy of the program with no ../lib beside it: compiling needs no bus library; a command
// that talks to a line says the library is missing instead of finding no controller, both
// when veltra-cli-bus, which runs such commands, is missing and when it cannot load it.
TEST(CliTransfer, OnlyTheLineCommandsLoadTheBusLibrary) {
  testing::TempDir dir;
  // The copy gets a bin directory of its own, so a library looked up relative to the program is
  // not found.
  std::filesystem::create_directory(dir / "bin");
  const std::string program = (dir / "bin" / "veltra-cli").string();
  std::filesystem::copy_file(VELTRA_CLI_PATH, program);
  const auto image = dir / "image.bin";
  const CliResult compiled = VeltraCli({"compile", kExample + "deposito.bas", "--project",
                                        kExample + "deposito.kvx", "--image", image.string()},
                                       program);
  // Compiling succeeds from this bare copy, which shows that it needs neither the helper program
  // nor the library.
  EXPECT_EQ(compiled.code, 0) << compiled.output;
  EXPECT_GT(std::filesystem::file_size(image), 8u);

  const auto scan = [&] {
    return VeltraCli({"scan", "--port", "1", "--link", "rs", "--settings",
                      std::string(VELTRA_SOURCE_DIR) + "/resources/veltra.ini"},
                     program);
  };
  // Both failures share this beginning, and only the text after it tells which piece is missing.
  const std::string unavailable =
      "veltra-cli: no se puede cargar la biblioteca de comunicaciones libDriverQ5.so: ";
  const CliResult alone = scan();
  // Code 3 sets a missing library apart from 1, a failed command, and 2, a usage error.
  EXPECT_EQ(alone.code, 3) << alone.output;
  EXPECT_NE(alone.err.find(unavailable + "no se encuentra el programa veltra-cli-bus"),
            std::string::npos)
      << alone.output;

  // With the helper now in place the same scan gets one step further and fails at loading the
  // library itself.
  std::filesystem::copy_file(
      std::filesystem::path(VELTRA_CLI_PATH).parent_path() / "veltra-cli-bus",
      dir / "bin" / "veltra-cli-bus");
  const CliResult withoutLibrary = scan();
  EXPECT_EQ(withoutLibrary.code, 3) << withoutLibrary.output;
  EXPECT_NE(withoutLibrary.err.find(unavailable), std::string::npos) << withoutLibrary.output;
  // The helper's name appears in the message only when the helper cannot be found, so its absence
  // shows the second stage was reached.
  EXPECT_EQ(withoutLibrary.err.find("veltra-cli-bus"), std::string::npos)
      << "veltra-cli-bus ran: " << withoutLibrary.output;
}

}  // namespace
}  // namespace veltra
