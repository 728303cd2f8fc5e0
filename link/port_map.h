#pragma once

#include "link/settings.h"

namespace veltra::link {

// Maps host ports to devices from the settings' "puertos" section (COM1..COM20) by setting
// DRIVERQ5_COM<n> for the library; a variable already in the environment wins.
void ExportarPuertos(const Utiles& utiles);

}  // namespace veltra::link
