#pragma once

#include <string>

namespace veltra::util {

// The local time of day as "HH:MM:SS", the clock text of log and stage lines.
std::string horaLocal();

}  // namespace veltra::util
