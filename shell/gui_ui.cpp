/*
 * Answers the engines' requests for messages, questions, clipboard and event handling with Qt
 * calls, and adds a timed wait.
 */
#include "shell/gui_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "shell/qt_text.h"

namespace veltra::shell {

void GuiUi::showMessage(std::string_view text) {
  QMessageBox::information(parent_, QApplication::applicationName(), qt(text));
}

bool GuiUi::confirm(std::string_view question) {
  // Anything but Yes, including closing the box, counts as a refusal.
  return QMessageBox::question(parent_, QApplication::applicationName(), qt(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void GuiUi::processEvents() {
  QCoreApplication::processEvents();
}

void GuiUi::copyToClipboard(std::string_view text) {
  QGuiApplication::clipboard()->setText(qt(text));
}

void waitWithEvents(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(time);
  // Blocks here until the timer quits the loop; handlers run meanwhile, so the caller can be
  // re-entered.
  loop.exec();
}

}  // namespace veltra::shell
