#include "link/port_map.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

std::string DispositivoPuerto(int n) {
  const std::string variable = "DRIVERQ5_COM" + std::to_string(n);
  if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0') {
    return mapped;
  }
  return "/dev/ttyS" + std::to_string(n - 1);
}

namespace {

// Whether this process has the device open already: the library keeps a port it bound open
// (and locked) until it ends, and its own lock must not read as another program's.
bool AbiertoAqui(const std::string& dispositivo) {
  struct stat device {};
  if (::stat(dispositivo.c_str(), &device) != 0) return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    struct stat open {};
    if (::stat(entry.path().c_str(), &open) == 0 && open.st_dev == device.st_dev &&
        open.st_ino == device.st_ino) {
      return true;
    }
  }
  return false;
}

}  // namespace

ComprobacionPuerto ComprobarPuerto(int n) {
  ComprobacionPuerto r;
  r.dispositivo = DispositivoPuerto(n);
  if (AbiertoAqui(r.dispositivo)) {
    r.estado = EstadoPuerto::Libre;
    return r;
  }
  const int fd = ::open(r.dispositivo.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // EBUSY: another user's exclusive open.
    r.estado = errno == EBUSY ? EstadoPuerto::Ocupado : EstadoPuerto::NoSeAbre;
    r.error = std::strerror(errno);
    return r;
  }
  // A shared lock is refused while the library holds its exclusive one elsewhere, and never
  // stands in the way of another such check.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    r.estado = EstadoPuerto::Ocupado;
    r.error = std::strerror(errno);
  } else {
    r.estado = EstadoPuerto::Libre;
  }
  ::close(fd);
  return r;
}

}  // namespace veltra::link
