// Start-up of the IDE: the About box as a splash, the main window and the windows that live
// for the whole run, a one-second pause, then the message loop.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "busdriver/driverq5.h"
#include "debugger/debug_calls.h"
#include "link/bus_calls.h"
#include "link/port_map.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "util/file_messages.h"
#include "util/ini_file.h"

using namespace veltra;

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const shell::ShellPaths paths =
      shell::ShellPaths::besideExecutable(QCoreApplication::applicationFilePath().toStdString());

  shell::AboutBox about(QStringLiteral("https://www.norbex-control.example"));
  about.versionLabel()->setToolTip(QStringLiteral("DriverQ5 ") + QString::fromUtf8(VersionDLL()));
  about.show();
  about.repaint();
  QApplication::setApplicationName(QStringLiteral("Veltra - Norbex Control"));
  QApplication::setApplicationDisplayName(QStringLiteral("Veltra - Norbex Control"));

  util::IniFile settings;
  if (util::IniFile::load(paths.settingsFile, settings) != util::IniFile::LoadStatus::Ok) {
    about.hide();
    QMessageBox::critical(nullptr, QApplication::applicationName(),
                          QString::fromStdString(util::fileNotFoundMessage(paths.settingsFile)));
    return 1;
  }
  // The ports must be mapped before the bus library first opens one.
  link::exportarPuertos(settings);

  shell::MainWindow window(paths, nullptr, nullptr,
                           {&link::DriverQ5(), &debugger::DriverQ5Debug(), VersionDLL()});
  QStringList files = QApplication::arguments();
  files.removeFirst();
  window.openCommandLine(files);
  about.versionLabel()->setText(shell::kVersionText.trimmed());
  about.repaint();
  QObject::connect(&window, &shell::MainWindow::firstActivation, &about, &QWidget::hide);
  QTimer::singleShot(1000, &window, [&window, &about] {
    window.show();
    window.activateWindow();
    // Without a window manager activation may never come; the splash goes anyway.
    QTimer::singleShot(1500, &about, &QWidget::hide);
  });
  return app.exec();
}
