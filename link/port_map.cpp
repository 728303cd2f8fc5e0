#include "link/port_map.h"

#include <cstdlib>
#include <string>

namespace veltra::link {

void ExportarPuertos(const Utiles& utiles) {
  util::IniFile ini;
  if (util::IniFile::load(utiles.settingsFile(), ini) != util::IniFile::LoadStatus::Ok) return;
  exportarPuertos(ini);
}

int exportarPuertos(const util::IniFile& settings) {
  int exported = 0;
  for (int n = 1; n <= 20; ++n) {
    const std::string dispositivo = settings.value("puertos", "COM" + std::to_string(n));
    const std::string variable = "DRIVERQ5_COM" + std::to_string(n);
    if (!dispositivo.empty() && std::getenv(variable.c_str()) == nullptr &&
        setenv(variable.c_str(), dispositivo.c_str(), 0) == 0) {
      ++exported;
    }
  }
  return exported;
}

}  // namespace veltra::link
