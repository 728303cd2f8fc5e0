/*
 * Builds a main window around a fake bus, fake debug calls and a settings file in a temporary
 * folder, then drives it as a user would. The window keeps raw pointers into the fixture, so the
 * window goes first on every rebuild and at teardown.
 */
#include "tests/shell/controller_fixture.h"

#include <QApplication>
#include <QTest>

#include "tests/link/link_fixture.h"
#include "tests/shell/scripted_answers.h"
#include "util/ini_file.h"

namespace veltra::testing {

void ControllerFixture::TearDown() {
  window.reset();
  // The flag lives outside the fixture, so a value left set would carry into the next test.
  link::FlagAbortar = false;
}

void ControllerFixture::makeWindow(bool rs, int reintentos, const std::string& main) {
  window.reset();
  bus = std::make_unique<link::testing::FakeBus>(rs);
  bus->Add(1);
  dir.write("veltra.ini", link::testing::Parametros(rs, reintentos, 1, 1) +
                              "[Main]\nayuda=help/\nMostrarColumnas=NO\n" + main);
  shell::ShellPaths paths;
  paths.programFolder = dir.path();
  paths.settingsFile = dir / "veltra.ini";
  window = std::make_unique<shell::MainWindow>(paths, &ui, nullptr,
                                               shell::ControllerCalls{bus.get(), &calls, "1.39"});
  window->resize(1200, 800);
  window->show();
  // Both windows draw on the one queue, which tests fill after this call, as conectar does.
  com().askText = ScriptedAnswers(answers);
  dbg().askText = ScriptedAnswers(answers);
}

void ControllerFixture::transferir(const std::function<void(shell::TFComunicaciones&)>& inside) {
  // The handler counts the showing, then closes the window unless the actions already did.
  window->runComunicaciones = [this, inside](shell::TFComunicaciones& w) {
    ++comunicacionesShown;
    w.show();
    inside(w);
    if (w.isVisible()) w.close();
  };
  window->IrAComunicaciones();
}

void ControllerFixture::conectar() {
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) { w.BtnDireccionClick(); });
}

std::string ControllerFixture::iniValue(const std::filesystem::path& file,
                                        const std::string& section, const std::string& key) {
  util::IniFile ini;
  util::IniFile::load(file, ini);
  return ini.value(section, key);
}

bool ControllerFixture::waitFor(const std::function<bool()>& condition, int milliseconds) {
  return QTest::qWaitFor(condition, milliseconds);
}

}  // namespace veltra::testing
