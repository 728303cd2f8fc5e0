#include "link/port_map.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::link {
namespace {

TEST(PortMap, PuertosMapPortsUnlessTheEnvironmentAlreadyDoes) {
  veltra::testing::TempDir dir;
  veltra::testing::RecordingUi ui;
  setenv("DRIVERQ5_COM18", "/dev/ya-puesto", 1);
  unsetenv("DRIVERQ5_COM17");
  unsetenv("DRIVERQ5_COM19");
  Utiles utiles(dir.write("veltra.ini", "[puertos]\nCOM17=/dev/ttyUSB3\nCOM18=/dev/otro\nCOM19=\n"),
                ui);
  ExportarPuertos(utiles);
  EXPECT_STREQ(std::getenv("DRIVERQ5_COM17"), "/dev/ttyUSB3");
  EXPECT_STREQ(std::getenv("DRIVERQ5_COM18"), "/dev/ya-puesto");
  EXPECT_EQ(std::getenv("DRIVERQ5_COM19"), nullptr);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace veltra::link
