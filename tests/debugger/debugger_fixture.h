#pragma once

#include <memory>
#include <vector>

#include "debugger/execution_control.h"
#include "debugger/monitor.h"
#include "link/settings.h"
#include "project/project_model.h"
#include "tests/debugger/fake_debug_calls.h"
#include "tests/debugger/recording_debug_ui.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::debugger::testing {

// The debugger engines over a scripted controller, with a controller found on port 3.
class DebuggerFixture {
 public:
  explicit DebuggerFixture(bool rs = true);

  // A final list whose instruction k (1-based) comes from source line lineas[k - 1]
  // (0 for a generated instruction).
  void SetLista(const std::vector<int>& lineas);
  // The frames the monitor sends get this answer filler; nothing answers by default.
  std::function<int16_t(link::Trama&)> responder;

  veltra::testing::TempDir dir;
  veltra::testing::RecordingUi settingsUi;
  std::unique_ptr<link::Utiles> utiles;
  std::unique_ptr<link::Comunicaciones> com;
  project::ProjectModel model;
  EstadoDepurador estado;
  FakeDebugCalls calls;
  RecordingDebugUi ui;
  ExecutionControl control{estado, calls, ui};
  std::unique_ptr<Monitor> monitor;
  std::vector<compiler::TCodigoFinal> lista;
  std::vector<link::Trama> enviadas;
};

}  // namespace veltra::debugger::testing
