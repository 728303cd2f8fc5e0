#pragma once

#include <string>

#include "sim/bus.h"
#include "sim/kmx_interface.h"

namespace veltra::sim {

std::string ToHex(std::span<const uint8_t> bytes);

// {"controllers": [...], "zurs": [], "kmx": {...}}; kmx only when there is one.
std::string DumpJson(Bus& bus, KmxInterface* kmx);

}  // namespace veltra::sim
