#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/main_window.h"

class QTableView;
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

  // Grids driven as a user does: a left click on a cell, and a text typed into a cell
  // followed by Tab, which commits it and selects the next cell.
  static void clickCell(QTableView* grid, int row, int col, bool twice = false);
  static void typeCell(QTableView* grid, int row, int col, const QString& text);
  static QString cellText(QTableView* grid, int row, int col);

  TempDir dir;
  RecordingUi ui;
  std::unique_ptr<shell::MainWindow> window;
};

}  // namespace veltra::testing
