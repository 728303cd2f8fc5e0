#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "shell/comunicaciones_window.h"
#include "shell/ide_debugger.h"
#include "shell/main_window.h"
#include "tests/debugger/fake_debug_calls.h"
#include "tests/link/fake_bus.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::testing {

// A main window whose controller side runs on a scripted line (controller 1) and a scripted
// controller memory, with a settings file of its own and recorded messages.
class ControllerFixture : public ::testing::Test {
 protected:
  void TearDown() override;

  void makeWindow(bool rs = true, int reintentos = 1, const std::string& main = {});
  // "Transferir" with the communications window shown and `inside` acting on it; the window
  // closes (if it is still open) when `inside` returns.
  void transferir(const std::function<void(shell::TFComunicaciones&)>& inside);
  // F10, a search for code 1 and Esc: the controller becomes the debugger's.
  void conectar();
  // A key of an INI file; empty when absent.
  static std::string iniValue(const std::filesystem::path& file, const std::string& section,
                              const std::string& key);
  // Runs the event loop until the condition holds; false after the deadline.
  static bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000);

  shell::IdeDebugger& dbg() { return *window->debugger(); }
  shell::TFComunicaciones& com() { return *window->comunicaciones(); }

  TempDir dir;
  RecordingUi ui;
  std::unique_ptr<link::testing::FakeBus> bus;
  debugger::testing::FakeDebugCalls calls;
  std::unique_ptr<shell::MainWindow> window;
  // Answers of the input boxes of both windows, in order; empty means cancelled.
  std::deque<QString> answers;
  int comunicacionesShown = 0;
};

}  // namespace veltra::testing
