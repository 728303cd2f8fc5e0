#include "debugger/watch_csv.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/temp_dir.h"

namespace veltra::debugger::testing {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::istringstream in(veltra::testing::TempDir::read(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cells after the PC time.
std::string Cells(const std::string& line) {
  return line.substr(line.find(',') + 1);
}

TEST(WatchCsv, ASampleTellsReadValuesFromValuesNotRead) {
  veltra::testing::TempDir dir;
  project::ProjectModel model;
  // The model holds names as the project file does, in Windows-1252; the CSV is UTF-8.
  model.SGDatos = {{"LONG",
                    "A\xD1"
                    "OS",
                    "", "3", "8", "41"},
                   {"FLOAT", "T, ext", "", "4", "0", "?"},
                   {"", "", "", "", "", ""}};
  const auto file = dir / "muestras.csv";
  WatchCsv csv(file.string(), model);
  ASSERT_TRUE(csv.ok());
  PanelDepuracion panel;
  panel.EstadoLeido = true;
  panel.LabelEstadoregulador = "RUN";
  panel.PcTexto = "12";
  panel.LineaPc = 3;
  panel.LabelHora = "Jueves 05/03/2026 14:07:09";
  panel.FechaRegulador = "2026-03-05T14:07:09";
  csv.Append(panel);
  // Nothing answered: no state, no program counter, no line, no date, no values.
  panel.EstadoLeido = false;
  panel.FechaRegulador.clear();
  model.SGDatos[0].valor = "?";
  csv.Append(panel);
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "hora_pc,estado,pc,linea,fecha_regulador,AÑOS,\"T, ext\"");
  EXPECT_EQ(Cells(lines[1]), "RUN,12,3,Jueves 05/03/2026 14:07:09,41,");
  EXPECT_EQ(Cells(lines[2]), ",,,,,");
}

}  // namespace
}  // namespace veltra::debugger::testing
