#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/main_window.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::testing {

// A main window over a settings file and help folder of its own.
class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the settings file (its "Main" section, then extra sections) and creates the
  // window.
  void makeWindow(
      const std::string& extraSettings = {},
      const std::string& mainSection = "MostrarColumnas=NO\r\nCopyHexToClipBoard=NO\r\n");
  // Writes a help page into the help folder.
  void writeHelpPage(const std::string& name, const std::string& body = "<p>ayuda</p>");
  // A new document holding the text; returns its editor window.
  shell::EditorForm* newDocument(const QString& text);
  QString paneText(QWidget* pane) const;

  TempDir dir;
  RecordingUi ui;
  std::unique_ptr<shell::MainWindow> window;
};

}  // namespace veltra::testing
