/*
 * Computes a byte sum and a bitwise CRC over a buffer; for zero bytes they return 0 and 0xFFFF.
 */
#include "busdriver/checksums.h"

namespace veltra::busdriver {

uint8_t SumaControl(const uint8_t* data, size_t count) {
  uint8_t sum = 0;
  // Bytes 200 and 100 give 300 - 256 = 44.
  for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + data[i]);
  return sum;
}

uint16_t CrcModbus(const uint8_t* data, size_t count) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < count; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc =
          (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
  }
  return crc;
}

}  // namespace veltra::busdriver
