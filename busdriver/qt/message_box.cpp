// Loaded by the library into Qt GUI processes only: its message boxes become modal
// QMessageBoxes on the GUI thread.
#include <QMessageBox>

#include "busdriver/qt/gui.h"

extern "C" __attribute__((visibility("default"))) bool DriverQ5QtMostrar(const char* text) {
  if (GuiOnThisThread() == nullptr) return false;
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromUtf8(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
  return true;
}

extern "C" __attribute__((visibility("default"))) void DriverQ5QtProcesar() {
  if (GuiOnThisThread() != nullptr) QCoreApplication::processEvents();
}
