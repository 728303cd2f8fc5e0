/*
 * Runs a real main window inside a temporary folder and drives its grids with simulated mouse and
 * key events. SetUp makes only the help folder, so a test has to call makeWindow before it uses
 * `window`.
 */
#include "tests/shell/shell_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "shell/editor_form.h"
#include "shell/editor_list.h"

namespace veltra::testing {

void ShellFixture::SetUp() {
  std::filesystem::create_directories(dir / "help");
}

void ShellFixture::TearDown() {
  // The window holds a pointer to `ui`, so it goes while that still exists.
  window.reset();
}

void ShellFixture::makeWindow(const std::string& extraSettings, const std::string& mainSection) {
  // The old window goes first, so nothing it does while closing can touch the new settings file.
  window.reset();
  // mainSection follows the [Main] header directly and must hold bare keys; extraSettings has to
  // begin with a section header of its own.
  dir.write("veltra.ini",
            "[parametros]\r\nInicio_Basic=16384\r\nInicio_Bios=57344\r\n[Main]\r\nayuda=help/\r\n" +
                mainSection + extraSettings);
  shell::ShellPaths paths;
  paths.programFolder = dir.path();
  paths.settingsFile = dir / "veltra.ini";
  window = std::make_unique<shell::MainWindow>(paths, &ui);
  window->resize(1200, 800);
  window->show();
}

void ShellFixture::writeHelpPage(const std::string& name, const std::string& body) {
  dir.write("help/" + name + ".html", "<html><body>" + body + "</body></html>");
}

shell::EditorForm* ShellFixture::newDocument(const QString& text) {
  shell::EditorForm* form = window->editors()->newDocument();
  form->editor()->setText(text);
  return form;
}

QString ShellFixture::paneText(QWidget* pane) const {
  // The cast is unchecked: the pane must be a QPlainTextEdit.
  return static_cast<QPlainTextEdit*>(pane)->toPlainText();
}

void ShellFixture::clickCell(QTableView* grid, int row, int col, bool twice) {
  const QModelIndex index = grid->model()->index(row, col);
  // A cell out of view has no usable rectangle, so it is scrolled in before its centre is taken.
  grid->scrollTo(index);
  const QPoint at = grid->visualRect(index).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  // QTest's double click is the second press of one.
  if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

void ShellFixture::typeCell(QTableView* grid, int row, int col, const QString& text) {
  const QModelIndex index = grid->model()->index(row, col);
  // Tab may have opened the next cell's editor: leave it as it was.
  for (QLineEdit* open : grid->findChildren<QLineEdit*>())
    if (open->isVisible()) QTest::keyClick(open, Qt::Key_Escape);
  grid->setFocus();
  grid->scrollTo(index);
  grid->setCurrentIndex(index);
  // The first key opens the cell's editor and goes into it; the rest follow it there.
  QTest::keyClicks(grid, text.left(1));
  QLineEdit* editor = nullptr;
  for (QLineEdit* open : grid->findChildren<QLineEdit*>())
    if (open->isVisible()) editor = open;
  // The text is dropped silently, so a test notices only by reading the cell.
  if (editor == nullptr) return;  // the cell refused to open
  QTest::keyClicks(editor, text.mid(1));
  QTest::keyClick(editor, Qt::Key_Tab);
}

QString ShellFixture::cellText(QTableView* grid, int row, int col) {
  return grid->model()->index(row, col).data().toString();
}

}  // namespace veltra::testing
