// veltra-cli as scripts run it against k480sim: help and version, one user per port, ports
// that cannot be opened, commands that did not take, lossy lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/e2e/cli_process.h"
#include "tests/sim/sim_process.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra {
namespace {

using testing::CliResult;
using testing::VeltraCli;

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The help test walks this list: each name must appear in the general help and have a help text of
// its own.
constexpr const char* kCommands[] = {"compile", "project", "scan",   "transfer",
                                     "clock",   "watch",   "eeprom", "control"};

// k480sim on its own host port, mapped through the environment.
class CliTools : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args) {
    // Static, so every simulator started in this test process gets a port number of its own,
    // counting from 1.
    static int nextPort = 1;
    port_ = std::to_string(nextPort++);
    args.insert(args.end(), {"--symlink", (dir_ / "tty").string()});
    sim_ = std::make_unique<testing::SimOnPort>(std::stoi(port_), args);
    ASSERT_TRUE(sim_->started());
  }
  // A command with the link options of the simulator's port.
  std::vector<std::string> Args(std::vector<std::string> args, const std::string& link = "rs") {
    // Reads port_, so call it after Start, or after setting port_ by hand as the test for a port
    // that cannot be opened does.
    args.insert(args.end(), {"--port", port_, "--link", link, "--settings", settings_.string()});
    return args;
  }

  // Declared first because settings_ is written into it and the simulator's symlink lives there;
  // members are destroyed in reverse, so the simulator goes before its directory.
  testing::TempDir dir_;
  // One retry and a short RS wait keep the tests with a silent line brief.
  const std::filesystem::path settings_ =
      dir_.write("veltra.ini",
                 "[parametros]\nTipoPuerto=0\nPuerto=0\nReintentos=1\nInicio_Basic=16384\n"
                 "Inicio_Bios=57344\nESPERAQ5=3\nESPERARS=100\nPrimerRegulador=1\n"
                 "UltimoRegulador=10\nCodigoRegulador=1\n");
  // Created by Start and not with the fixture, as the arguments differ by test and some tests run
  // no simulator.
  std::unique_ptr<testing::SimOnPort> sim_;
  std::string port_;
};

// Fixes the contract scripts rely on: help and version end with 0 and leave standard error empty
// where checked, while a usage error ends with 2, explains itself on standard error and prints
// nothing on standard output. No simulator runs here, so the faulty command lines must be refused
// before any line is used.
TEST_F(CliTools, VersionHelpAndUsageErrors) {
  const CliResult version = VeltraCli({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_THAT(version.out, ::testing::MatchesRegex("veltra-cli [0-9]+\\.[0-9]+\n"));
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"--help"}, {"help"}, {"-h"}}) {
    const CliResult r = VeltraCli(help);
    EXPECT_EQ(r.code, 0) << help[0];
    EXPECT_EQ(r.err, "") << help[0];
    for (const char* command : kCommands) EXPECT_THAT(r.out, HasSubstr(command)) << help[0];
  }
  for (const char* command : kCommands) {
    const CliResult r = VeltraCli({command, "--help"});
    EXPECT_EQ(r.code, 0) << command;
    EXPECT_EQ(r.err, "") << command;
    EXPECT_THAT(r.out, HasSubstr(std::string("uso: veltra-cli ") + command)) << r.out;
    // Both ways of asking for a command's help must print the same text.
    EXPECT_EQ(VeltraCli({"help", command}).out, r.out) << command;
  }
  // compile lists every option it takes.
  const std::string compile = VeltraCli({"compile", "--help"}).out;
  for (const char* option :
       {"--project", "--settings", "--image", "--memo", "--final", "--intermediate", "--parser"}) {
    EXPECT_THAT(compile, HasSubstr(option)) << option;
  }
  // Covers no command, an unknown one, a missing option, a port out of range, a missing value, a
  // repeated option, an unknown option and files that do not exist. Comparing just the start lets
  // the rest of a message change.
  const struct {
    std::vector<std::string> args;
    const char* prefix;
  } usos[] = {
      {{}, "veltra-cli: "},
      {{"frob"}, "veltra-cli: orden desconocida frob"},
      {{"scan", "--port", "3"}, "veltra-cli scan: falta --link"},
      {{"scan", "--port", "30", "--link", "rs"}, "veltra-cli scan: --port: "},
      {{"clock", "--port", "1", "--link", "rs", "--code"}, "veltra-cli clock: falta el valor"},
      {{"clock", "--port", "1", "--link", "rs", "--code", "1", "--code", "2"},
       "veltra-cli clock: --code se ha dado más de una vez"},
      {{"watch", "--port", "1", "--link", "rs", "--code", "1", "--bogus"},
       "veltra-cli watch: opción desconocida --bogus"},
      {{"transfer", "none.bas", "--port", "1", "--link", "rs", "--code", "1"},
       "veltra-cli transfer: FUENTE.bas: no se ha encontrado el fichero none.bas"},
      {{"compile", "none.bas"}, "veltra-cli compile: "},
      {{"project", "show", "none.kvx"}, "veltra-cli project show: "},
  };
  for (const auto& uso : usos) {
    const CliResult r = VeltraCli(uso.args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_THAT(r.err, StartsWith(uso.prefix)) << r.err;
    EXPECT_EQ(r.out, "") << r.err;
  }
}

TEST_F(CliTools, ASecondUserOfAPortFailsAtOnce) {
  Start({"--controller", "7"});
  // The 60 seconds are an upper bound that keeps the port held during the loop; SIGINT ends the
  // watch much sooner.
  testing::ChildProgram watch(Args({"watch", "--code", "7", "--seconds", "60", "--json"}));
  // Its first sample: the port is open and locked.
  ASSERT_TRUE(watch.ReadUntil("}\n")) << watch.output;
  for (const char* command : {"clock", "eeprom", "control"}) {
    std::vector<std::string> args = Args({command, "--code", "7"});
    // control needs to be told what to do, or it would stop at a usage error before reaching the
    // port.
    if (std::string(command) == "control") args.push_back("stop");
    const auto start = std::chrono::steady_clock::now();
    const CliResult busy = VeltraCli(args);
    EXPECT_EQ(busy.code, 1) << command;
    EXPECT_EQ(busy.err, "DLL AbrirPuerto: Puerto com" + port_ + " ocupado por otro programa\n")
        << command;
    EXPECT_EQ(busy.out, "") << command;
    // The limit tells an immediate refusal from a command that waits for the port or retries.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << command;
  }
  watch.Notify(SIGINT);
  // An interrupted watch counts as a normal end with code 0, whereas an interrupted transfer
  // returns 1.
  EXPECT_EQ(watch.Wait(), 0) << watch.err;
  // Free again.
  EXPECT_EQ(VeltraCli(Args({"clock", "--code", "7"})).code, 0);
}

TEST_F(CliTools, APortThatCannotBeOpenedIsReportedOnceWithWhereItPoints) {
  // Points com17 at a device that does not exist. The number lies above those Start hands out
  // here, so the variable, which stays set for the process, disturbs no other test.
  setenv("DRIVERQ5_COM17", "/nonexistent/ttyVeltra", 1);
  port_ = "17";
  const CliResult r = VeltraCli(Args({"scan"}));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  const std::string message = "DLL AbrirPuerto: Imposible Abrir Puerto com17\n";
  EXPECT_THAT(r.err, StartsWith(message));
  // The message is known to be at position 0, so searching from 1 finds it only if it was printed
  // twice.
  EXPECT_EQ(r.err.find(message, 1), std::string::npos) << "once";
  EXPECT_THAT(r.err, HasSubstr("/nonexistent/ttyVeltra"));
  EXPECT_THAT(r.err, HasSubstr("DRIVERQ5_COM17"));
  EXPECT_THAT(r.err, HasSubstr("[puertos]"));
}

// control judges an order by the state that follows, not by its having been sent. One controller
// sits in its boot loader and the other has firmware but no program, so run has to fail on both,
// each with its own explanation.
TEST_F(CliTools, ControlFailsWhenNothingRunsAndSaysTheState) {
  // In its boot loader: no program runs whatever it is told.
  Start({"--controller", "7:bios", "--controller", "8"});
  const CliResult loader = VeltraCli(Args({"control", "run", "--code", "7"}));
  EXPECT_EQ(loader.code, 1) << loader.output;
  EXPECT_THAT(loader.err, HasSubstr("modo BIOS"));
  EXPECT_EQ(loader.out, "");
  // Erased flash: the run ends in a checksum error.
  const CliResult erased = VeltraCli(Args({"control", "run", "--code", "8"}));
  EXPECT_EQ(erased.code, 1) << erased.output;
  EXPECT_THAT(erased.err, HasSubstr("La orden run no ha surtido efecto"));
  EXPECT_THAT(erased.err, HasSubstr("PROGRAM CRC ERROR"));
  // Stop takes: one line with the state.
  const CliResult stop = VeltraCli(Args({"control", "stop", "--code", "8"}));
  EXPECT_EQ(stop.code, 0) << stop.output;
  EXPECT_EQ(stop.out, "Estado regulador: STOP, PC 0\n");
}

TEST_F(CliTools, EepromNamesTheRowsItCouldNotRead) {
  Start({"--controller", "7"});
  // Marks the first byte of each of the 80 rows, 224 to 1014, with its address modulo 256: row 264
  // gets 8. A row returned at the wrong place would then show.
  for (int address = 224; address < 1024; address += 10) {
    sim_->Say("seteeprom 7 " + std::to_string(address) + " " + std::to_string(address % 256) +
              "\n");
    ASSERT_EQ(sim_->Line(), "OK");
  }
  testing::ChildProgram eeprom(Args({"eeprom", "--code", "7", "--json"}));
  // Half way through the line goes dead: the rows left get no answer.
  ASSERT_TRUE(eeprom.ReadUntil("50%\n")) << eeprom.output;
  sim_->Say("faults 1 0\n");
  ASSERT_EQ(sim_->Line(), "OK");
  EXPECT_EQ(eeprom.Wait(), 1);
  // Standard output must hold the document alone; the percentages awaited above would break the
  // parsing if they were printed there.
  const nlohmann::json doc = testing::ParseJson(eeprom.out);
  ASSERT_FALSE(doc.is_discarded()) << eeprom.output;
  ASSERT_EQ(doc["bytes"].size(), 800u);
  // A row is read whole, its first byte as set, or not at all: never blank as if read.
  std::vector<int> unread;
  // Rows are ten bytes wide. Once one row is unread, every later one must be too, since the line
  // does not recover.
  for (int row = 0; row < 80; ++row) {
    const int address = 224 + 10 * row;
    const nlohmann::json& first = doc["bytes"][static_cast<size_t>(10 * row)];
    if (first.is_null()) {
      unread.push_back(address);
      for (int c = 0; c < 10; ++c) EXPECT_TRUE(doc["bytes"][10 * row + c].is_null()) << address;
    } else {
      EXPECT_TRUE(unread.empty()) << address << " read after the line died";
      EXPECT_EQ(first, address % 256) << address;
    }
  }
  EXPECT_EQ(doc["unread_rows"], nlohmann::json(unread));
  // Half of 80 rows is 40; asking for 30 leaves room for rows read between the progress line and
  // the fault. It also guarantees the elements that back() and front() use below.
  ASSERT_GE(unread.size(), 30u) << eeprom.output;
  EXPECT_EQ(unread.back(), 1014);
  EXPECT_THAT(eeprom.err, HasSubstr("El regulador 7 ha dejado de responder\n"));
  EXPECT_THAT(eeprom.err, HasSubstr("No se han podido leer las filas " +
                                    std::to_string(unread.front()) + " a 1014"));
}

TEST_F(CliTools, WatchSamplesWhatWasNotReadAsNull) {
  Start({"--controller", "7"});
  testing::ChildProgram watch(Args({"watch", "--code", "7", "--seconds", "60", "--json"}));
  ASSERT_TRUE(watch.ReadUntil("}\n")) << watch.output;
  // The line goes dead: the samples after it carry no state, no PC, no clock.
  sim_->Say("faults 1 0\n");
  ASSERT_EQ(sim_->Line(), "OK");
  // Whole sample lines only, each looked at once.
  size_t next = watch.out.size();
  nlohmann::json muerta;
  // Samples taken before the fault took hold may still carry a state, so the search goes on until
  // one has none.
  while (muerta.is_null()) {
    // Takes complete lines and moves next past each newline; an unfinished tail waits for the
    // following read.
    for (size_t end; (end = watch.out.find('\n', next)) != std::string::npos; next = end + 1) {
      const nlohmann::json sample = testing::ParseJson(watch.out.substr(next, end - next));
      ASSERT_FALSE(sample.is_discarded()) << watch.out.substr(next, end - next);
      if (sample["state"].is_null()) muerta = sample;
    }
    if (muerta.is_null()) {
      // More output is requested only when no dead sample was found, and a failed read ends the
      // test instead of looping forever.
      ASSERT_TRUE(watch.ReadSome()) << watch.output;
    }
  }
  EXPECT_TRUE(muerta["pc"].is_null()) << muerta;
  EXPECT_TRUE(muerta["line"].is_null()) << muerta;
  EXPECT_TRUE(muerta["clock"].is_null()) << muerta;
  watch.Notify(SIGINT);
  EXPECT_EQ(watch.Wait(), 0);
}

}  // namespace
}  // namespace veltra
