/*
 * Computes the Modbus RTU checksum bit by bit, without a table, and appends it to a frame holding
 * everything it must cover.
 */
#include "sim/modbus.h"

namespace veltra::sim {

uint16_t ModbusCrc(std::span<const uint8_t> bytes) {
  uint16_t crc = 0xFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

void AppendModbusCrc(Bytes& frame) {
  const uint16_t crc = ModbusCrc(frame);
  frame.push_back(crc & 0xFF);
  frame.push_back(crc >> 8);
}

}  // namespace veltra::sim
