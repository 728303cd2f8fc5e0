// veltra-cli scan, transfer and clock against k480sim.
#include "cli/link_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>

#include "cli/compile_command.h"
#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra::cli {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
};

constexpr const char* kProgram = "DIM x AS LONG\r\nx = 1\r\nx = x + 2\r\n";

// k480sim on a host port of its own, with a settings file of one-pass scans.
class LinkCommands : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> simArgs) {
    static int nextPort = 1;
    port_ = std::to_string(nextPort++);
    simArgs.insert(simArgs.end(),
                   {"--symlink", (dir_ / "tty").string(), "--dump", (dir_ / "dump.json").string()});
    sim_ = std::make_unique<veltra::testing::SimProcess>(simArgs);
    ASSERT_EQ(sim_->Line().rfind("PTY ", 0), 0u);
    setenv(("DRIVERQ5_COM" + port_).c_str(), (dir_ / "tty").c_str(), 1);
    settings_ =
        dir_.write("veltra.ini",
                   "[parametros]\nTipoPuerto=0\nPuerto=0\nReintentos=1\nInicio_Basic=16384\n"
                   "Inicio_Bios=57344\nESPERAQ5=3\nESPERARS=100\nPrimerRegulador=1\n"
                   "UltimoRegulador=10\nCodigoRegulador=1\n");
  }
  std::vector<std::string> Args(std::vector<std::string> args, const std::string& link) {
    args.insert(args.end(), {"--port", port_, "--link", link, "--settings", settings_.string()});
    return args;
  }
  template <typename Command>
  CliRun Run(Command command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliRun r;
    r.code = command(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  CliRun Scan(const std::vector<std::string>& args, const std::string& link) {
    return Run([](auto& a, auto& o, auto& e) { return runScanCommand(a, o, e, false); },
               Args(args, link));
  }
  CliRun Transfer(const std::vector<std::string>& args, const std::string& link) {
    return Run([](auto& a, auto& o, auto& e) { return runTransferCommand(a, o, e, false); },
               Args(args, link));
  }
  CliRun Clock(const std::vector<std::string>& args, const std::string& link) {
    return Run([](auto& a, auto& o, auto& e) { return runClockCommand(a, o, e); },
               Args(args, link));
  }
  // The first controller's state after the simulator ends.
  nlohmann::json Dump() {
    EXPECT_EQ(sim_->Signal(SIGTERM), 0);
    return veltra::testing::ReadJson(dir_ / "dump.json")["controllers"][0];
  }
  // The image bytes as hexadecimal, as the dump writes flash.
  std::string ImageHex(const std::filesystem::path& source) {
    std::ostringstream out, err;
    const auto image = dir_ / "image.bin";
    EXPECT_EQ(runCompileCommand(
                  {source.string(), "--settings", settings_.string(), "--image", image.string()},
                  out, err),
              0);
    std::string hex;
    char two[3];
    for (unsigned char c : veltra::testing::TempDir::read(image)) {
      std::snprintf(two, sizeof two, "%02x", c);
      hex += two;
    }
    return hex;
  }

  veltra::testing::TempDir dir_;
  std::unique_ptr<veltra::testing::SimProcess> sim_;
  std::string port_;
  std::filesystem::path settings_;
};

TEST_F(LinkCommands, ScanListsTheControllersThatAnswer) {
  Start({"--link", "qc5", "--controller", "3", "--controller", "8:bios", "--controller", "40"});
  const CliRun found = Scan({"--from", "1", "--to", "10"}, "qc5");
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_EQ(found.lines(),
            (std::vector<std::string>{"Detectado Regulador - código: 3",
                                      "Detectado Regulador en modo BIOS - código: 8"}));
  const CliRun none = Scan({"--from", "11", "--to", "12"}, "qc5");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.lines(), std::vector<std::string>{"No se ha detectado regulador"});
}

TEST_F(LinkCommands, TransferProgramsTheControllerWithTheCompiledImage) {
  Start({"--link", "rs", "--controller", "7"});
  const auto source = dir_.write("p.bas", kProgram);
  const CliRun r = Transfer({source.string(), "--code", "7", "--set-clock"}, "rs");
  EXPECT_EQ(r.code, 0) << r.err;
  const auto lines = r.lines();
  EXPECT_THAT(lines, Contains(HasSubstr("Compilado sin errores")));
  EXPECT_THAT(lines, Contains("Bloque Posicion: 4000 - Reintento: 1"));
  EXPECT_THAT(lines, Contains("100%"));
  EXPECT_EQ(lines.back(), "Equipo programado, fecha y hora actualizadas.");
  const std::string hex = ImageHex(source);
  const nlohmann::json dump = Dump();
  // Back in the firmware, the program area starting with the image bytes.
  EXPECT_EQ(dump["mode"], "firmware");
  EXPECT_EQ(dump["flash"].get<std::string>().substr(0, hex.size()), hex);
}

TEST_F(LinkCommands, AFailedCompileSendsNothing) {
  Start({"--link", "rs", "--controller", "7"});
  const auto source = dir_.write("bad.bas", "x = = 1\r\n");
  const CliRun r = Transfer({source.string(), "--code", "7"}, "rs");
  EXPECT_EQ(r.code, 1);
  sim_->Say("stats\n");
  EXPECT_EQ(sim_->Line(), "RX 0 TX 0");
}

TEST_F(LinkCommands, TransferWithoutTheControllerEndsWithoutProgramming) {
  Start({"--link", "qc5", "--controller", "7"});
  const auto source = dir_.write("p.bas", kProgram);
  const CliRun r = Transfer({source.string(), "--code", "9"}, "qc5");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.lines().back(), "No se ha detectado regulador");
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
  const Case cases[] = {
      {"bad link", Scan({}, "serie")},
      {"unknown option", Scan({"--fast"}, "rs")},
      {"bad range", Scan({"--from", "x"}, "rs")},
      {"no code", Transfer({source.string()}, "rs")},
      {"broadcast code", Transfer({source.string(), "--code", "0"}, "rs")},
      {"no source", Transfer({"--code", "3"}, "rs")},
      {"missing source", Transfer({(dir_ / "none.bas").string(), "--code", "3"}, "rs")},
      {"clock without code", Clock({}, "rs")},
      {"no port", Run([](auto& a, auto& o, auto& e) { return runScanCommand(a, o, e, false); },
                      {"--link", "rs"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.code, 2) << c.what;
    EXPECT_FALSE(c.run.err.empty()) << c.what;
  }
  sim_->Say("stats\n");
  EXPECT_EQ(sim_->Line(), "RX 0 TX 0");
}

}  // namespace
}  // namespace veltra::cli
