/*
 * Checks that entries of the [puertos] section become DRIVERQ5_COM environment variables, and that
 * a variable already set wins over the file. One test goes through Utiles and a settings file, the
 * other through a parsed IniFile. The process environment outlives a test, so the variables are
 * preset or cleared first.
 */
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
  // COM19 has an empty value, which leaves its variable unset, not set to "".
  Utiles utiles(dir.write("veltra.ini", "[puertos]\nCOM17=/dev/ttyUSB3\nCOM18=/dev/otro\nCOM19=\n"),
                ui);
  ExportarPuertos(utiles);
  EXPECT_STREQ(std::getenv("DRIVERQ5_COM17"), "/dev/ttyUSB3");
  EXPECT_STREQ(std::getenv("DRIVERQ5_COM18"), "/dev/ya-puesto");
  EXPECT_EQ(std::getenv("DRIVERQ5_COM19"), nullptr);
  EXPECT_TRUE(ui.messages.empty());
}

TEST(PortMap, OnlyPorts1To20AreExportedAndCounted) {
  unsetenv("DRIVERQ5_COM3");
  setenv("DRIVERQ5_COM4", "/dev/keep", 1);
  const util::IniFile ini = util::IniFile::fromBytes(
      "[puertos]\r\nCOM3=/tmp/pty3\r\nCOM4=/tmp/pty4\r\nCOM21=/tmp/no\r\n");
  // COM4 is already set and COM21 is out of range, so only COM3 counts.
  EXPECT_EQ(exportarPuertos(ini), 1);
  EXPECT_STREQ(std::getenv("DRIVERQ5_COM3"), "/tmp/pty3");
  EXPECT_STREQ(std::getenv("DRIVERQ5_COM4"), "/dev/keep");
  EXPECT_EQ(std::getenv("DRIVERQ5_COM21"), nullptr);
  unsetenv("DRIVERQ5_COM3");
  unsetenv("DRIVERQ5_COM4");
}

}  // namespace
}  // namespace veltra::link
