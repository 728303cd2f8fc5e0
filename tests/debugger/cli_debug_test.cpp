// veltra-cli watch, control and eeprom in process against a simulated controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "cli/debug_commands.h"
#include "project/project_file.h"
#include "tests/debugger/debugger_session.h"
#include "tests/support/json_file.h"
#include "util/ini_file.h"

namespace veltra::debugger::testing {
namespace {

using namespace std::chrono_literals;
using cli::runControlCommand;
using cli::runEepromCommand;
using cli::runWatchCommand;

constexpr const char* kContador =
    "CONTADOR = 0\n"
    "WHILE 1 = 1\n"
    "CONTADOR = CONTADOR + 1\n"
    "WEND\n";

// Runs the command functions in process against a session's simulated controller. Output collects
// in out and err over all the calls of a test, so a test that needs the text of a single call uses
// streams of its own.
class CliDebug : public ::testing::Test {
 protected:
  // Adds the options that lead a command to this session's controller: its port, the RS link, code
  // 7 and the settings file in the session's directory. A test can leave the helper out to see
  // what happens without them.
  std::vector<std::string> Link(std::vector<std::string> args) const {
    for (const std::string& a :
         {std::string("--port"), std::to_string(s.port), std::string("--link"), std::string("rs"),
          std::string("--code"), std::string("7"), std::string("--settings"),
          (s.dir / "veltra.ini").string()}) {
      args.push_back(a);
    }
    return args;
  }
  // Writes the reset value straight into byte 0 of block 7 instead of sending it over the link, so
  // the program is already running when the command under test opens the port.
  void Start(const std::string& source) {
    s.Load(source);
    s.simulation.Locked([](sim::Simulation::Devices d) {
      const uint8_t reset = 2;
      return d.bus.Find(7)->HostWrite(7, 0, std::span<const uint8_t>(&reset, 1));
    });
  }
  std::vector<std::string> CsvRows(const std::filesystem::path& file) const {
    std::istringstream in(veltra::testing::TempDir::read(file));
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  DebuggerSession s;
  std::ostringstream out, err;
};

// A row ending in a comma yields no cell for the empty text after it, so "a,b," gives two cells. A
// missing counter value would thus fail the check for six cells before std::stol is called on it.
std::vector<std::string> Split(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

TEST_F(CliDebug, WatchCsvOfACountingLoopShowsTheCounterRising) {
  s.model.FicheroProyecto = (s.dir / "cuenta.kvx").string();
  // The mark has to be set before the project is written, because the command learns what to watch
  // from the file and not from this model.
  s.model.marcarDebug(s.model.SGLong, 0, true);
  veltra::testing::RecordingUi ui;
  ASSERT_TRUE(project::writeProjectFile(s.model, ui));
  // The source sits beside the project under the same base name; the command line names just the
  // project.
  s.dir.write("cuenta.bas", kContador);
  Start(kContador);
  const auto csv = s.dir / "cuenta.csv";
  ASSERT_EQ(runWatchCommand(Link({"--project", s.model.FicheroProyecto, "--seconds", "3", "--csv",
                                  csv.string()}),
                            out, err, false),
            0)
      << err.str();
  const std::vector<std::string> rows = CsvRows(csv);
  // The header and at least two samples: with fewer there would be no pair of values to compare.
  ASSERT_GE(rows.size(), 3u) << out.str();
  EXPECT_EQ(rows[0], "hora_pc,estado,pc,linea,fecha_regulador,CONTADOR");
  // Starts below zero so that a first sample of 0 still counts as rising.
  long anterior = -1;
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> cells = Split(rows[i]);
    ASSERT_EQ(cells.size(), 6u) << rows[i];
    EXPECT_EQ(cells[1], "RUN");
    // The program has four lines, so a sample taken at any moment must fall on one of them.
    EXPECT_GE(std::stoi(cells[3]), 1);
    EXPECT_LE(std::stoi(cells[3]), 4);
    const long contador = std::stol(cells[5]);
    EXPECT_GT(contador, anterior) << rows[i];
    anterior = contador;
  }
  EXPECT_NE(out.str().find("Estado: RUN"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("CONTADOR = "), std::string::npos);
  // A second run appends under the same header.
  ASSERT_EQ(runWatchCommand(Link({"--project", s.model.FicheroProyecto, "--seconds", "1", "--csv",
                                  csv.string()}),
                            out, err, false),
            0);
  const std::vector<std::string> again = CsvRows(csv);
  EXPECT_GT(again.size(), rows.size());
  EXPECT_EQ(std::count(again.begin(), again.end(), rows[0]), 1);
}

TEST_F(CliDebug, WatchWithoutTheControllerEndsAtOnce) {
  // The controller now answers to code 9, so nobody replies to the code 7 that Link asks for.
  s.simulation.Locked([](sim::Simulation::Devices d) {
    d.bus.Find(7)->SetCode(9);
    return 0;
  });
  // The 30 seconds would be spent if the command went on sampling; it gives up with exit code 1
  // and leaves standard output empty, the message going to err.
  EXPECT_EQ(runWatchCommand(Link({"--seconds", "30"}), out, err, false), 1);
  EXPECT_NE(err.str().find("No se ha detectado regulador"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
}

TEST_F(CliDebug, WatchsFirstSampleShowsTheRunningProgramAndSkippedNamesAreSaid) {
  // Watched variables in four blocks before the control block: a cache refreshed one block
  // per pass had not read the state by the first sample and showed STOP and PC 0.
  s.model.FicheroProyecto = (s.dir / "cuenta.kvx").string();
  // CONTADOR and X are already named by the session; with C and F that makes one watched variable
  // in each of four types.
  s.model.SGChar[0].nombre = "C";
  s.model.SGFloat[0].nombre = "F";
  s.model.marcarDebug(s.model.SGChar, 0, true);
  s.model.marcarDebug(s.model.SGInteger, 0, true);
  s.model.marcarDebug(s.model.SGLong, 0, true);
  s.model.marcarDebug(s.model.SGFloat, 0, true);
  veltra::testing::RecordingUi ui;
  ASSERT_TRUE(project::writeProjectFile(s.model, ui));
  // A DIM variable of the program named in the watch list.
  util::IniFile ini;
  ASSERT_EQ(util::IniFile::load(s.model.FicheroProyecto, ini), util::IniFile::LoadStatus::Ok);
  // The four marked variables take entries 1 to 4, so the count must rise to 5 for the added entry
  // to be read. TOTAL is not in the model, which is why the command has to skip it.
  ini.set("BASIC", "NumVariablesWatch", "5");
  ini.set("BASIC", "VariablesWatch_5", "TOTAL");
  // save gives a value that tests true on an error, hence the inverted check.
  ASSERT_FALSE(ini.save(s.model.FicheroProyecto));
  s.dir.write("cuenta.bas", kContador);
  Start(kContador);
  ASSERT_EQ(
      runWatchCommand(Link({"--project", s.model.FicheroProyecto, "--seconds", "1", "--json"}), out,
                      err, false),
      0)
      << err.str();
  EXPECT_NE(err.str().find("No se vigila TOTAL"), std::string::npos) << err.str();
  std::istringstream lines(out.str());
  // Just the first line matters: later samples could be right even if the first had been taken
  // before the state was read.
  std::string first;
  ASSERT_TRUE(std::getline(lines, first)) << out.str();
  const nlohmann::json sample = veltra::testing::ParseJson(first);
  EXPECT_EQ(sample["state"], "RUN") << first;
  EXPECT_GE(sample["pc"].get<int>(), 1) << first;
  EXPECT_GE(sample["line"].get<int>(), 1) << first;
  EXPECT_TRUE(sample["variables"]["CONTADOR"].is_number()) << first;
  // Four and not five: the skipped name is left out of the sample altogether instead of appearing
  // with an empty value.
  EXPECT_EQ(sample["variables"].size(), 4u) << first;
  EXPECT_FALSE(sample["variables"].contains("TOTAL"));
}

TEST_F(CliDebug, ControlBreakStopsOnTheLineAndStepAdvancesOneInstruction) {
  const auto source = s.dir.write("cuenta.bas", kContador);
  const auto kvx = s.dir / "cuenta.kvx";
  s.model.FicheroProyecto = kvx.string();
  veltra::testing::RecordingUi ui;
  ASSERT_TRUE(project::writeProjectFile(s.model, ui));
  Start(kContador);
  // Worked out from the session's own compilation, independently of the one the command makes from
  // the file.
  const int32_t indice = compiler::InstruccionDeLinea(s.lista, 3);
  ASSERT_EQ(
      runControlCommand(
          Link({"run", "--break", "3", "1", source.string(), "--project", kvx.string()}), out, err),
      0)
      << err.str();
  EXPECT_NE(out.str().find("Punto de parada en la línea 3: instrucción " + std::to_string(indice)),
            std::string::npos)
      << out.str();
  EXPECT_EQ(s.ControlLong(92), static_cast<uint32_t>(indice));
  EXPECT_EQ(s.ControlLong(96), compiler::InstruccionDeLinea(s.lista, 1) + 0u);
  EXPECT_EQ(s.ControlLong(100), 0u);
  // The state read back after the command.
  EXPECT_NE(out.str().find("Estado regulador: "), std::string::npos) << out.str();
  // Byte 0 of block 7 is 0 when the controller is stopped, and the long at offset 6 is the PC,
  // which rests on the breakpoint's own instruction.
  ASSERT_TRUE(s.TickUntil([&] { return s.Memory(7, 0, 1) == 0; }));
  EXPECT_EQ(s.ControlLong(6), static_cast<uint32_t>(indice));

  for (int paso = 1; paso <= 2; ++paso) {
    ASSERT_EQ(runControlCommand(Link({"step"}), out, err), 0) << err.str();
    ASSERT_TRUE(
        s.TickUntil([&] { return s.ControlLong(6) == static_cast<uint32_t>(indice + paso); }));
    EXPECT_EQ(s.Memory(7, 0, 1), 0u);
    EXPECT_EQ(s.Memory(7, 14, 1), 2u);
  }
  ASSERT_EQ(runControlCommand(Link({"continue"}), out, err), 0) << err.str();
  EXPECT_EQ(s.Memory(7, 14, 1), 0u);
  // The PC was left at indice + 2, so this cannot hold on the state the steps left behind: the
  // program has to go round the loop and meet the breakpoint again.
  EXPECT_TRUE(s.TickUntil(
      [&] { return s.Memory(7, 0, 1) == 0 && s.ControlLong(6) == static_cast<uint32_t>(indice); }));
}

TEST_F(CliDebug, ControlUsageAndSilentController) {
  const auto source = s.dir.write("cuenta.bas", kContador);
  const char* const usos[][6] = {{"jump"},
                                 {"run", "--break", "3"},
                                 {"run", "--break", "3", "x.bas"},
                                 {"run", "--break", "0", source.c_str()},
                                 {"run", "stop"},
                                 {"--break", "3", source.c_str(), "--clear-breaks"},
                                 {}};
  for (const auto& uso : usos) {
    std::vector<std::string> args;
    for (const char* a : uso) {
      if (a != nullptr) args.push_back(a);
    }
    // Fresh streams for each case, because the message is checked from its very first character.
    std::ostringstream o, e;
    EXPECT_EQ(runControlCommand(Link(args), o, e), 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(e.str().rfind("veltra-cli control: ", 0), 0u) << e.str();
  }
  // Called without Link, so the code and the settings file are missing too.
  EXPECT_EQ(runControlCommand({"run", "--port", "1", "--link", "rs"}, out, err), 2);
  s.simulation.Locked([](sim::Simulation::Devices d) {
    d.bus.Find(7)->SetCode(9);
    return 0;
  });
  // Correct usage with a silent controller gives 1, which scripts can tell from the 2 of a usage
  // error.
  EXPECT_EQ(runControlCommand(Link({"stop"}), out, err), 1);
  EXPECT_NE(err.str().find("No se ha detectado regulador"), std::string::npos) << err.str();
}

TEST_F(CliDebug, ControlRefusesASixthBreakpointAndClearsThemAll) {
  const auto source = s.dir.write("cuenta.bas", kContador);
  const auto kvx = s.dir / "cuenta.kvx";
  s.model.FicheroProyecto = kvx.string();
  veltra::testing::RecordingUi ui;
  ASSERT_TRUE(project::writeProjectFile(s.model, ui));
  Start(kContador);
  // Six numbers but four different lines, since 1 and 4 are repeated: duplicates do not count
  // towards the limit of five.
  EXPECT_EQ(runControlCommand(Link({"stop", "--break", "1", "2", "3", "4", "1", "4",
                                    source.string(), "--project", kvx.string()}),
                              out, err),
            0)
      << err.str();
  EXPECT_NE(s.ControlLong(92), 0u);
  // Six different lines: nothing is sent, not even the command.
  std::ostringstream o, e;
  EXPECT_EQ(runControlCommand(
                Link({"run", "--break", "1", "2", "3", "4", "5", "6", source.string()}), o, e),
            1);
  EXPECT_NE(e.str().find("El número máximo de puntos de parada es de 5"), std::string::npos);
  // The earlier stop left this byte at 0, so a run that had been sent in spite of the refusal
  // would show here.
  EXPECT_EQ(s.Memory(7, 0, 1), 0u);
  ASSERT_EQ(runControlCommand(Link({"--clear-breaks"}), out, err), 0) << err.str();
  // The five places of four bytes each, from 92 to 108, including those that were not in use.
  for (uint8_t offset : {92, 96, 100, 104, 108}) EXPECT_EQ(s.ControlLong(offset), 0u) << offset;
  EXPECT_NE(out.str().find("Puntos de parada quitados"), std::string::npos);
  EXPECT_EQ(s.Memory(7, 0, 1), 0u);  // no command, no change
}

TEST_F(CliDebug, EepromPrintsTheViewersRows) {
  std::vector<uint8_t> bytes(800);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a row read from a
  // wrong address shows up. The 800 bytes fill 80 rows of ten, from address 224 to 1023.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  s.simulation.Locked([&](sim::Simulation::Devices d) {
    sim::Controller* c = d.bus.Find(7);
    c->SetEepromDelay(0ms);
    return c->WriteEeprom(224, bytes);
  });
  ASSERT_EQ(runEepromCommand(Link({}), out, err), 0) << err.str();
  std::istringstream in(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One header and 80 rows of data, so the index of a line is also its row number.
  ASSERT_EQ(lines.size(), 81u);
  // Each row is labelled with the address of its first byte.
  EXPECT_EQ(lines[0], "Dir.   0   1   2   3   4   5   6   7   8   9");
  std::ostringstream fila7;
  // Row 7 begins after 60 bytes, at 224 + 60 = 284. Its first value is (60 * 7 + 3) % 256 = 167.
  fila7 << " 284";
  for (int c = 0; c < 10; ++c)
    fila7 << ' ' << std::setw(3) << int{bytes[static_cast<size_t>(60 + c)]};
  EXPECT_EQ(lines[7], fila7.str());
  EXPECT_EQ(lines[80].substr(0, 4), "1014");
  // The last byte is (799 * 7 + 3) % 256 = 220. It has three digits, so the last three characters
  // of the row are the whole number.
  EXPECT_EQ(lines[80].substr(lines[80].size() - 3), std::to_string(bytes[799]));
}

}  // namespace
}  // namespace veltra::debugger::testing
