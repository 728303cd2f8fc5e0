// Inside a Qt GUI application the library's messages are modal boxes on the GUI thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <thread>

#include "busdriver/driverq5.h"

namespace veltra::busdriver {
namespace {

TEST(BusMessageBox, GuiThreadGetsAModalBoxOtherThreadsGetStderr) {
  int argc = 1;
  char name[] = "veltra-test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QString shown;
  // Runs inside the box's own event loop, once the box is up.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  uint8_t buf[32] = {};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(LeerBloqueMemoriaRegulador(1, true, 1, 0, 0, 25, buf));
  // Qt's offscreen platform may log its own notes; the message itself is not there.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("Error:"), std::string::npos);
  EXPECT_EQ(shown.toStdString(), "Error: Tamaño máximo de paquete 24");

  ::testing::internal::CaptureStderr();
  std::thread([&] { EXPECT_FALSE(LeerBloqueMemoriaRegulador(0, true, 1, 0, 0, 4, buf)); }).join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Puerto ha de ser > 0\n");
}

}  // namespace
}  // namespace veltra::busdriver
