/*
 * Walks COM1 to COM20 in the settings and sets an environment variable for each mapped port.
 */
#include "shell/port_environment.h"

#include <cstdlib>
#include <string>

namespace veltra::shell {

int exportPortMapping(const util::IniFile& settings) {
  int exported = 0;
  for (int port = 1; port <= 20; ++port) {
    const std::string device = settings.value("puertos", "COM" + std::to_string(port));
    if (device.empty()) continue;
    const std::string variable = "DRIVERQ5_COM" + std::to_string(port);
    // A variable that exists but is empty also counts as held.
    if (std::getenv(variable.c_str()) != nullptr) continue;
    if (::setenv(variable.c_str(), device.c_str(), 0) == 0) ++exported;
  }
  return exported;
}

}  // namespace veltra::shell
