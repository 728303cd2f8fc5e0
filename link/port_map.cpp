#include "link/port_map.h"

#include <cstdlib>
#include <string>

#include "util/ini_file.h"

namespace veltra::link {

void ExportarPuertos(const Utiles& utiles) {
  util::IniFile ini;
  if (util::IniFile::load(utiles.settingsFile(), ini) != util::IniFile::LoadStatus::Ok) return;
  for (int n = 1; n <= 20; ++n) {
    const std::string dispositivo = ini.value("puertos", "COM" + std::to_string(n));
    const std::string variable = "DRIVERQ5_COM" + std::to_string(n);
    if (!dispositivo.empty() && std::getenv(variable.c_str()) == nullptr) {
      setenv(variable.c_str(), dispositivo.c_str(), 0);
    }
  }
}

}  // namespace veltra::link
