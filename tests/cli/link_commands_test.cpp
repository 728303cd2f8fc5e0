// veltra-cli scan, transfer and clock against k480sim.
#include "cli/link_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>

#include "cli/compile_command.h"
#include "tests/cli/cli_run.h"
#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra::cli {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

using veltra::testing::CliRun;

// Compiles without errors, so a transfer of it gets past the compiler and its result depends on
// the link.
constexpr const char* kProgram = "DIM x AS LONG\r\nx = 1\r\nx = x + 2\r\n";

// k480sim on a host port of its own, with a settings file of one-pass scans.
class LinkCommands : public ::testing::Test {
 protected:
  // Starts a simulator on a fresh port and writes the settings that Args hands to each command. It
  // has to run before Scan, Transfer or Clock, since port_ and settings_ are empty until then.
  void Start(std::vector<std::string> simArgs) {
    // Static, so the count goes on across tests and across repeated calls in one test: the first
    // call gets port 1, the next port 2, each with its own environment variable.
    static int nextPort = 1;
    port_ = std::to_string(nextPort++);
    simArgs.insert(simArgs.end(),
                   {"--symlink", (dir_ / "tty").string(), "--dump", (dir_ / "dump.json").string()});
    // The new process is built before the old one in sim_ is destroyed, and both would use the
    // same symlink path. A test that calls Start twice must end the first simulator itself.
    sim_ = std::make_unique<veltra::testing::SimProcess>(simArgs);
    // rfind from position 0 matches only a prefix. Reading this line here also leaves the next
    // Line() free to return the answer to a Say().
    ASSERT_EQ(sim_->Line().rfind("PTY ", 0), 0u);
    // Ties the port number to the simulator's symlink: port 1 is looked up as DRIVERQ5_COM1. The
    // commands run inside this process, so they see the variable.
    setenv(("DRIVERQ5_COM" + port_).c_str(), (dir_ / "tty").c_str(), 1);
    // The controller range 1 to 10 is what a scan falls back on without --from or --to, and
    // Inicio_Basic 16384 is the 4000 hexadecimal that the transfer log shows as its first block.
    settings_ =
        dir_.write("veltra.ini",
                   "[parametros]\nTipoPuerto=0\nPuerto=0\nReintentos=1\nInicio_Basic=16384\n"
                   "Inicio_Bios=57344\nESPERAQ5=3\nESPERARS=100\nPrimerRegulador=1\n"
                   "UltimoRegulador=10\nCodigoRegulador=1\n");
  }
  // Takes the list by value and adds the shared options after the test's own, so a test passes
  // just what it is about.
  std::vector<std::string> Args(std::vector<std::string> args, const std::string& link) {
    args.insert(args.end(), {"--port", port_, "--link", link, "--settings", settings_.string()});
    return args;
  }
  // The lambda fixes the fourth argument, which leaves the three parameters that RunCommand
  // supplies.
  CliRun Scan(const std::vector<std::string>& args, const std::string& link) {
    return veltra::testing::RunCommand(
        [](auto& a, auto& o, auto& e) { return runScanCommand(a, o, e, false); }, Args(args, link));
  }
  CliRun Transfer(const std::vector<std::string>& args, const std::string& link) {
    return veltra::testing::RunCommand(
        [](auto& a, auto& o, auto& e) { return runTransferCommand(a, o, e, false); },
        Args(args, link));
  }
  CliRun Clock(const std::vector<std::string>& args, const std::string& link) {
    return veltra::testing::RunCommand(
        [](auto& a, auto& o, auto& e) { return runClockCommand(a, o, e); }, Args(args, link));
  }
  // The first controller's state after the simulator ends.
  nlohmann::json Dump() {
    // The dump is read once the simulator has ended, so call this last: afterwards there is no
    // simulator to answer a command or a Say().
    EXPECT_EQ(sim_->Signal(SIGTERM), 0);
    return veltra::testing::ReadJson(dir_ / "dump.json")["controllers"][0];
  }
  // The image bytes as hexadecimal, as the dump writes flash.
  std::string ImageHex(const std::filesystem::path& source) {
    // Compiles with the same settings as the transfer, so both images are built for the same start
    // address and can be compared.
    std::ostringstream out, err;
    const auto image = dir_ / "image.bin";
    EXPECT_EQ(runCompileCommand(
                  {source.string(), "--settings", settings_.string(), "--image", image.string()},
                  out, err),
              0);
    std::string hex;
    char two[3];
    // Unsigned matters: where char is signed, a byte such as F3 would widen to fffffff3, and the
    // three-byte buffer would keep "ff" instead of "f3".
    for (unsigned char c : veltra::testing::TempDir::read(image)) {
      std::snprintf(two, sizeof two, "%02x", c);
      hex += two;
    }
    return hex;
  }

  // Declared before sim_, so it is destroyed after it: the simulator is gone before its symlink
  // and dump folder are removed.
  veltra::testing::TempDir dir_;
  std::unique_ptr<veltra::testing::SimProcess> sim_;
  std::string port_;
  std::filesystem::path settings_;
};

TEST_F(LinkCommands, ScanListsTheControllersThatAnswer) {
  // Controller 40 lies outside the scanned range 1 to 10, so it must not appear in the list, while
  // 8 must be told apart as being in BIOS mode.
  Start({"--link", "qc5", "--controller", "3", "--controller", "8:bios", "--controller", "40"});
  const CliRun found = Scan({"--from", "1", "--to", "10"}, "qc5");
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_EQ(found.lines(),
            (std::vector<std::string>{"Detectado Regulador - código: 3",
                                      "Detectado Regulador en modo BIOS - código: 8"}));
  // An explicit range may go past the settings' last controller, 10. Finding nobody is a failure
  // with code 1, not a usage error.
  const CliRun none = Scan({"--from", "11", "--to", "12"}, "qc5");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_THAT(none.err, HasSubstr("No se ha detectado regulador\n"));
  // Progress on stderr, a line every ten per cent when it is no terminal.
  EXPECT_THAT(found.err, HasSubstr("100%\n"));

  // Both ends of the range count: 8 is the last code asked for and is still found.
  const CliRun json = Scan({"--from", "2", "--to", "8", "--json"}, "qc5");
  EXPECT_EQ(json.code, 0) << json.err;
  // Comparing parsed values keeps spacing and key order out of the test. The port is spliced in
  // without quotes, so it must come out as a number.
  EXPECT_EQ(veltra::testing::ParseJson(json.out), nlohmann::json::parse(R"({"port": )" + port_ +
                                                                        R"(, "link": "qc5",
      "from": 2, "to": 8, "controllers": [{"code": 3, "mode": "firmware"},
                                          {"code": 8, "mode": "bios"}]})"));
}

TEST_F(LinkCommands, TransferProgramsTheControllerWithTheCompiledImage) {
  Start({"--link", "rs", "--controller", "7"});
  const auto source = dir_.write("p.bas", kProgram);
  const auto log = dir_ / "transfer.log";
  const CliRun r =
      Transfer({source.string(), "--code", "7", "--set-clock", "--log", log.string()}, "rs");
  EXPECT_EQ(r.code, 0) << r.err;
  // One result line; progress on stderr; the block by block log only in --log.
  EXPECT_EQ(r.out, "Equipo programado, fecha y hora actualizadas.\n");
  EXPECT_THAT(r.err, HasSubstr("100%\n"));
  EXPECT_THAT(r.err, Not(HasSubstr("Bloque")));
  const std::string logged = veltra::testing::TempDir::read(log);
  EXPECT_THAT(logged, HasSubstr("Compilado sin errores"));
  // Block positions are logged in hexadecimal: 16384 from the settings is 4000.
  EXPECT_THAT(logged, HasSubstr("Bloque Posicion: 4000 - Reintento: 1\n"));
  EXPECT_THAT(logged, HasSubstr("Petición tipo Regulador código: 7 - Reintento: 1\n"));
  const std::string hex = ImageHex(source);
  const nlohmann::json dump = Dump();
  // Back in the firmware, the program area starting with the image bytes.
  EXPECT_EQ(dump["mode"], "firmware");
  // The dump may hold more flash than the image fills, so just the first hex.size() digits are
  // compared, two for each byte.
  EXPECT_EQ(dump["flash"].get<std::string>().substr(0, hex.size()), hex);
}

TEST_F(LinkCommands, AFailedCompileSendsNothing) {
  Start({"--link", "rs", "--controller", "7"});
  const auto source = dir_.write("bad.bas", "x = = 1\r\n");
  const CliRun r = Transfer({source.string(), "--code", "7"}, "rs");
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error "));  // the compiler's pane tells why
  EXPECT_EQ(r.out, "");
  // Zero counts in both directions show that the compile error stopped the command before any
  // traffic.
  sim_->Say("stats\n");
  EXPECT_EQ(sim_->Line(), "RX 0 TX 0");
}

TEST_F(LinkCommands, TransferWithoutTheControllerEndsWithoutProgramming) {
  Start({"--link", "qc5", "--controller", "7"});
  const auto source = dir_.write("p.bas", kProgram);
  // The source is good and controller 7 is there, but 9 is asked for, so the failure comes from
  // the link and no program block may have been sent.
  const CliRun r = Transfer({source.string(), "--code", "9"}, "qc5");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("No se ha detectado regulador\n"));
  EXPECT_EQ(Dump()["frames"]["program_block"], 0);
}

TEST_F(LinkCommands, ClockReadsAndSetsTheControllerClock) {
  for (const std::string link : {"rs", "qc5"}) {
    Start({"--link", link, "--controller", "5"});
    const CliRun read = Clock({"--code", "5"}, link);
    EXPECT_EQ(read.code, 0) << read.err;
    EXPECT_THAT(read.out, ::testing::StartsWith("Fecha regulador: "));
    const CliRun set = Clock({"--code", "5", "--set"}, link);
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.lines().front(), "Fecha y hora actualizadas");
    const CliRun missing = Clock({"--code", "6"}, link);
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "El regulador 6 no ha dado su fecha y hora\n");
    // The clock for scripts: ISO 8601, the day of week as the controller counts (1 Sunday).
    sim_->Say("clock 5 2024-02-29T23:59:30\n");
    // Waiting for the answer makes sure the simulated clock is set before the command reads it.
    EXPECT_EQ(sim_->Line(), "OK");
    const CliRun json = Clock({"--code", "5", "--json"}, link);
    EXPECT_EQ(json.code, 0) << json.err;
    const nlohmann::json reloj = veltra::testing::ParseJson(json.out);
    EXPECT_EQ(reloj["code"], 5);
    // The first 17 characters stop before the seconds, because the clock may run on; starting at
    // 30 leaves half a minute before 23:59 changes.
    EXPECT_EQ(reloj["clock"].get<std::string>().substr(0, 17), "2024-02-29T23:59:");
    // 29 February 2024 was a Thursday, the fifth day when Sunday is 1.
    EXPECT_EQ(reloj["day_of_week"], 5);
    // Ends this pass's simulator before the next Start reuses the symlink.
    EXPECT_EQ(sim_->Signal(SIGTERM), 0);
  }
}

TEST_F(LinkCommands, UsageErrorsExitTwo) {
  Start({"--link", "rs"});
  struct Case {
    const char* what;
    CliRun run;
  };
  const auto source = dir_.write("p.bas", kProgram);
  // The commands run while the array is being filled, so all of them are over before the first
  // check.
  const Case cases[] = {
      {"bad link", Scan({}, "serie")},
      {"unknown option", Scan({"--fast"}, "rs")},
      {"bad range", Scan({"--from", "x"}, "rs")},
      {"code 0", Scan({"--from", "0"}, "rs")},
      {"code past 1023", Scan({"--to", "1024"}, "rs")},
      {"from past to", Scan({"--from", "9", "--to", "3"}, "rs")},
      {"from past the settings' last", Scan({"--from", "11"}, "rs")},
      {"no code", Transfer({source.string()}, "rs")},
      {"broadcast code", Transfer({source.string(), "--code", "0"}, "rs")},
      {"no source", Transfer({"--code", "3"}, "rs")},
      {"missing source", Transfer({(dir_ / "none.bas").string(), "--code", "3"}, "rs")},
      {"clock without code", Clock({}, "rs")},
      {"no port", veltra::testing::RunCommand(
                      [](auto& a, auto& o, auto& e) { return runScanCommand(a, o, e, false); },
                      {"--link", "rs"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.code, 2) << c.what;
    EXPECT_THAT(c.run.err, ::testing::MatchesRegex("veltra-cli (scan|transfer|clock): .*"))
        << c.what;
    EXPECT_EQ(c.run.out, "") << c.what;
  }
  // One look at the counters covers the whole table: none of the rejected commands may have sent a
  // byte.
  sim_->Say("stats\n");
  EXPECT_EQ(sim_->Line(), "RX 0 TX 0");
}

}  // namespace
}  // namespace veltra::cli
