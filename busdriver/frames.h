#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace veltra::busdriver {

using Frame = std::vector<uint8_t>;

// KMX command codes (first byte of the command area) and the controller request kinds.
enum : uint8_t {
  kKmxShortRequest = 1,
  kKmxTransparent = 3,
  kKmxBlockRequest = 4,
  kKmxReadEeprom = 5,
  kKmxWriteEeprom = 6,
  kKmxReset = 7,
};
enum : uint8_t { kKindReadShort = 0, kKindWriteShort = 4, kKindReadBlock = 7, kKindWriteBlock = 8 };

// Bytes 0 and 1 of every RS request: bits 8 and 9 of the code ride in bits 6 and 7 of byte 0.
uint8_t RsHeaderH(uint16_t codigo);
uint8_t RsHeaderC(uint16_t codigo);

Frame BuildRsRead(uint16_t codigo, uint8_t trans, uint8_t bloque, uint16_t inicio, uint8_t tamano);
Frame BuildRsWrite(uint16_t codigo, uint8_t trans, uint8_t bloque, uint16_t inicio,
                   std::span<const uint8_t> data);

// Command 1 (bloque 0) or 4 for the KMX command area; data only for writes.
Frame BuildKmxMemoryCommand(bool write, uint16_t codigo, uint8_t trans, uint8_t bloque,
                            uint16_t inicio, uint8_t tamano, std::span<const uint8_t> data);

Frame BuildModbusWrite(uint8_t esclavo, uint8_t funcion, uint16_t direccion,
                       std::span<const uint8_t> datos);
Frame BuildModbusRead(uint8_t esclavo, uint8_t funcion, uint16_t direccion, uint16_t tamnyo);

}  // namespace veltra::busdriver
