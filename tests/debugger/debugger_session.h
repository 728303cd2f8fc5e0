#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "debugger/execution_control.h"
#include "debugger/monitor.h"
#include "link/controller_link.h"
#include "project/project_model.h"
#include "sim/simulation.h"
#include "tests/debugger/recording_debug_ui.h"
#include "tests/link/link_fixture.h"
#include "tests/link/recording_link_ui.h"
#include "tests/support/recording_ui.h"
#include "tests/support/simulated_port.h"
#include "tests/support/temp_dir.h"

namespace veltra::debugger::testing {

// The debugger over libDriverQ5.so against a simulated RS controller (code 7) on a host port
// of its own, with CONTADOR (LONG slot 0) and X (INTEGER slot 0) declared.
class DebuggerSession : public link::testing::LinkSettings {
 public:
  DebuggerSession();
  ~DebuggerSession();

  // Compiles the source with the project and programs the controller with it.
  void Load(const std::string& source);
  // Drives the monitor's timer as the IDE's would until the condition holds; false when ten
  // seconds pass first.
  bool TickUntil(const std::function<bool()>& condicion);
  // The controller's memory as it is now, low byte first.
  uint32_t Memory(uint8_t bloque, uint8_t offset, int n);
  uint32_t ControlLong(uint8_t offset) { return Memory(7, offset, 4); }

  veltra::testing::SimulatedPort simulated;
  int port = simulated.port;
  sim::Simulation& simulation = simulated.simulation;
  link::testing::RecordingLinkUi linkUi;
  std::unique_ptr<link::ControllerLink> link;
  project::ProjectModel model;
  std::vector<compiler::TCodigoFinal> lista;
  EstadoDepurador estado;
  RecordingDebugUi ui;
  ExecutionControl control;
  std::unique_ptr<Monitor> monitor;
};

}  // namespace veltra::debugger::testing
