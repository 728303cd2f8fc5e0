#pragma once

#include <QApplication>
#include <QThread>

// The host's Qt GUI application when the caller runs on its thread, else null.
inline QApplication* GuiOnThisThread() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || QThread::currentThread() != app->thread()) return nullptr;
  return app;
}
