#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "debugger/debug_state.h"
#include "project/project_model.h"

namespace veltra::debugger {

// The PC's local time now as "YYYY-MM-DDTHH:MM:SS.mmm", as a sample carries it.
std::string MarcaHoraPc();

// The watched rows with a type, in grid order.
std::vector<const project::WatchRow*> FilasVigiladas(const project::ProjectModel& model);

// One sample per refresh of the debug panel as a CSV line: PC time, state, program counter,
// line, controller date and one column per watched variable; what could not be read is an
// empty cell. Appends to an existing file; the header is written only into a new or empty
// one.
class WatchCsv {
 public:
  WatchCsv(const std::string& file, const project::ProjectModel& model);
  bool ok() const { return static_cast<bool>(out_); }

  void Append(const PanelDepuracion& panel);

 private:
  const project::ProjectModel& model_;
  std::ofstream out_;
};

}  // namespace veltra::debugger
