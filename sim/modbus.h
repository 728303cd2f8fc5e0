#pragma once

#include <cstdint>
#include <span>

#include "sim/bus.h"

namespace veltra::sim {

// CRC-16 as Modbus RTU uses it (init 0xFFFF, reflected 0xA001), sent low byte first.
uint16_t ModbusCrc(std::span<const uint8_t> bytes);
void AppendModbusCrc(Bytes& frame);

}  // namespace veltra::sim
