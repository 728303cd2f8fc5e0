#pragma once

#include "util/ini_file.h"

namespace veltra::shell {

// Exports the settings' "puertos" mapping (COM1..COM20 = device path) as DRIVERQ5_COM<n>
// variables, leaving alone a variable the environment already holds. Returns how many
// variables it set.
int exportPortMapping(const util::IniFile& settings);

}  // namespace veltra::shell
