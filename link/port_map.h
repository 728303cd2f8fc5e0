#pragma once

#include "link/settings.h"
#include "util/ini_file.h"

namespace veltra::link {

// Maps host ports to devices from the settings' "puertos" section (COM1..COM20) by setting
// DRIVERQ5_COM<n> for the library; a variable already in the environment wins.
void ExportarPuertos(const Utiles& utiles);

// The same from settings already read; returns how many variables it set.
int exportarPuertos(const util::IniFile& settings);

}  // namespace veltra::link
