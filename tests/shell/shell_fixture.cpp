#include "tests/shell/shell_fixture.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <filesystem>

#include "shell/editor_form.h"
#include "shell/editor_list.h"

namespace veltra::testing {

void ShellFixture::SetUp() {
  std::filesystem::create_directories(dir / "help");
}

void ShellFixture::TearDown() {
  window.reset();
}

void ShellFixture::makeWindow(const std::string& extraSettings, const std::string& mainSection) {
  window.reset();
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
  return static_cast<QPlainTextEdit*>(pane)->toPlainText();
}

}  // namespace veltra::testing
