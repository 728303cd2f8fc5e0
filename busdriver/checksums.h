#pragma once

#include <cstddef>
#include <cstdint>

namespace veltra::busdriver {

// The controller's RS frames end with the sum of all preceding bytes, modulo 256.
uint8_t SumaControl(const uint8_t* data, size_t count);

// CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final XOR.
uint16_t CrcModbus(const uint8_t* data, size_t count);

}  // namespace veltra::busdriver
