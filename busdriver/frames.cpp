/*
 * Builds the requests sent to controllers and KMX units as byte vectors. RS frames end in a
 * one-byte sum and Modbus frames in a two-byte CRC, while KMX memory commands carry no check of
 * their own. In the RS and KMX builders, bloque 0 selects a short form that leaves the block out.
 * The check is appended last because it covers all the bytes before it. No state is kept between
 * calls.
 */
#include "busdriver/frames.h"

#include "busdriver/checksums.h"

namespace veltra::busdriver {
namespace {

void AppendSum(Frame& f) {
  f.push_back(SumaControl(f.data(), f.size()));
}

// The CRC goes low byte first, the reverse of the addresses: 0x1234 is appended as 34 12.
void AppendCrc(Frame& f) {
  const uint16_t crc = CrcModbus(f.data(), f.size());
  f.push_back(static_cast<uint8_t>(crc & 0xFF));
  f.push_back(static_cast<uint8_t>(crc >> 8));
}

uint8_t High(uint16_t v) {
  return static_cast<uint8_t>(v >> 8);
}
uint8_t Low(uint16_t v) {
  return static_cast<uint8_t>(v & 0xFF);
}

}  // namespace

uint8_t RsHeaderH(uint16_t codigo) {
  // For code 0x2A5, bits 8 and 9 give 2, so this byte is 0x15 + 0x80 = 0x95 and RsHeaderC gives
  // 0xA5. Codes must stay below 1024, as higher bits are dropped.
  return static_cast<uint8_t>(0x15 + ((codigo >> 8) & 3) * 64);
}
uint8_t RsHeaderC(uint16_t codigo) {
  return Low(codigo);
}

Frame BuildRsRead(uint16_t codigo, uint8_t trans, uint8_t bloque, uint16_t inicio, uint8_t tamano) {
  Frame f{RsHeaderH(codigo), RsHeaderC(codigo), trans};
  if (bloque == 0) {
    f.insert(f.end(), {tamano, High(inicio), Low(inicio)});
  } else {
    f.insert(f.end(), {0xE0, tamano, 7, bloque, High(inicio), Low(inicio)});
  }
  AppendSum(f);
  return f;
}

Frame BuildRsWrite(uint16_t codigo, uint8_t trans, uint8_t bloque, uint16_t inicio,
                   std::span<const uint8_t> data) {
  // The count is one byte, so data must not exceed 255 bytes.
  const auto tamano = static_cast<uint8_t>(data.size());
  Frame f{RsHeaderH(codigo), RsHeaderC(codigo), trans};
  if (bloque == 0) {
    // Adding 0x80 tells a write from a read: 16 bytes give 0x90 here and 0x10 in BuildRsRead. The
    // sum must fit in a byte, so the short form holds at most 127 data bytes.
    f.insert(f.end(), {static_cast<uint8_t>(tamano + 0x80), High(inicio), Low(inicio)});
  } else {
    f.insert(f.end(), {0xE0, tamano, 8, bloque, High(inicio), Low(inicio)});
  }
  f.insert(f.end(), data.begin(), data.end());
  AppendSum(f);
  return f;
}

Frame BuildKmxMemoryCommand(bool write, uint16_t codigo, uint8_t trans, uint8_t bloque,
                            uint16_t inicio, uint8_t tamano, std::span<const uint8_t> data) {
  Frame f;
  if (bloque == 0) {
    f = {kKmxShortRequest, trans, RsHeaderH(codigo), RsHeaderC(codigo),
         write ? kKindWriteShort : kKindReadShort};
  } else {
    f = {kKmxBlockRequest,
         trans,
         RsHeaderH(codigo),
         RsHeaderC(codigo),
         write ? kKindWriteBlock : kKindReadBlock,
         bloque};
  }
  // The size follows the address here, whereas RS frames put it in front.
  f.insert(f.end(), {High(inicio), Low(inicio), tamano});
  if (write) f.insert(f.end(), data.begin(), data.end());
  return f;
}

Frame BuildModbusWrite(uint8_t esclavo, uint8_t funcion, uint16_t direccion,
                       std::span<const uint8_t> datos) {
  const auto tamnyo = static_cast<uint16_t>(datos.size());
  const auto count = static_cast<uint8_t>(funcion == 16 ? 2 * tamnyo : tamnyo);
  Frame f{esclavo, funcion, High(direccion), Low(direccion), High(tamnyo), Low(tamnyo), count};
  f.insert(f.end(), datos.begin(), datos.end());
  AppendCrc(f);
  return f;
}

// A read has no byte count and no data, so the frame is 8 bytes long whatever tamnyo is.
Frame BuildModbusRead(uint8_t esclavo, uint8_t funcion, uint16_t direccion, uint16_t tamnyo) {
  Frame f{esclavo, funcion, High(direccion), Low(direccion), High(tamnyo), Low(tamnyo)};
  AppendCrc(f);
  return f;
}

}  // namespace veltra::busdriver
