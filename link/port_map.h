#pragma once

#include <string>

#include "link/settings.h"
#include "util/ini_file.h"

namespace veltra::link {

// Maps host ports to devices from the settings' "puertos" section (COM1..COM20) by setting
// DRIVERQ5_COM<n> for the library; a variable already in the environment wins.
void ExportarPuertos(const Utiles& utiles);

// The same from settings already read; returns how many variables it set.
int exportarPuertos(const util::IniFile& settings);

// The device the bus library opens for host port n: DRIVERQ5_COM<n> when set, else
// /dev/ttyS<n-1>.
std::string DispositivoPuerto(int n);

// Whether a host port's device can be opened now, and by us alone. The library takes an
// advisory lock on the device it opens, so a port another program uses reads as Ocupado.
enum class EstadoPuerto { Libre, Ocupado, NoSeAbre };
struct ComprobacionPuerto {
  EstadoPuerto estado = EstadoPuerto::NoSeAbre;
  std::string dispositivo;
  std::string error;  // the system's reason when it cannot be opened
};
ComprobacionPuerto ComprobarPuerto(int n);

}  // namespace veltra::link
