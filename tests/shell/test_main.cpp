// The test program's own main: one QApplication (offscreen) for all tests, destroyed before
// the program's exit handlers run.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veltra - Norbex Control"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
