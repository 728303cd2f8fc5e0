#pragma once

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "debugger/debug_state.h"
#include "project/project_model.h"

namespace veltra::debugger {

// The PC's local time as "YYYY-MM-DDTHH:MM:SS.mmm", as a sample carries it.
std::string MarcaHoraPc(
    std::chrono::system_clock::time_point hora = std::chrono::system_clock::now());

// The watched rows with a type, in grid order.
std::vector<const project::WatchRow*> FilasVigiladas(const project::ProjectModel& model);

// One refresh of the debug panel: the PC's time, the controller's state, program counter,
// line and date, and the text of every watched variable by name. What could not be read is
// empty (the line absent, a value "?"), so no one takes it for a reading.
struct MuestraWatch {
  std::chrono::system_clock::time_point hora;
  std::string estado;
  std::string pc;
  std::optional<int> linea;
  std::string fecha;
  std::vector<std::pair<std::string, std::string>> valores;  // name, value as shown
};

MuestraWatch TomarMuestra(
    const PanelDepuracion& panel, const project::ProjectModel& model,
    std::chrono::system_clock::time_point hora = std::chrono::system_clock::now());

// The CSV columns: PC time, state, program counter, line, controller date and one column
// per variable name; a sample's line holds an empty cell for a name it does not carry and for
// what was not read.
std::string CabeceraCsv(const std::vector<std::string>& nombres);
std::string LineaCsv(const MuestraWatch& muestra, const std::vector<std::string>& nombres);

// One sample per refresh of the debug panel as a CSV line, the columns fixed by the watch
// list when the file is opened. Appends to an existing file; the header is written only
// into a new or empty one.
class WatchCsv {
 public:
  WatchCsv(const std::string& file, const project::ProjectModel& model);
  bool ok() const { return static_cast<bool>(out_); }

  void Append(const PanelDepuracion& panel);
  void Append(const MuestraWatch& muestra);

 private:
  const project::ProjectModel& model_;
  std::vector<std::string> nombres_;
  std::ofstream out_;
};

}  // namespace veltra::debugger
