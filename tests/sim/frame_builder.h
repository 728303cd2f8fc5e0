#pragma once

#include "sim/controller.h"

namespace veltra::sim::testing {

inline Bytes WithCheck(Bytes frame) {
  uint8_t sum = 0;
  for (uint8_t b : frame) sum = static_cast<uint8_t>(sum + b);
  frame.push_back(sum);
  return frame;
}

// The two address bytes of a command frame: code bits 9-8 above the family constant.
inline Bytes Address(uint16_t code, uint8_t family) {
  return {static_cast<uint8_t>(((code >> 8) << 6) + family), static_cast<uint8_t>(code)};
}

inline Bytes LoaderFrame(uint16_t code, Bytes body) {
  Bytes f = Address(code, 0x11);
  f.insert(f.end(), body.begin(), body.end());
  return WithCheck(f);
}

// A firmware frame; on RS it carries the extra 0x00 after the address.
inline Bytes FirmwareFrame(uint16_t code, bool rs, Bytes body) {
  Bytes f = Address(code, 0x15);
  if (rs) f.push_back(0);
  f.insert(f.end(), body.begin(), body.end());
  return WithCheck(f);
}

inline Bytes ProgramBlock(uint16_t code, uint16_t position, const Bytes& data) {
  Bytes body{0x11, static_cast<uint8_t>(data.size()), static_cast<uint8_t>(position),
             static_cast<uint8_t>(position >> 8)};
  body.insert(body.end(), data.begin(), data.end());
  return LoaderFrame(code, body);
}

inline Bytes ReadBlock(uint16_t code, uint16_t position, uint8_t n) {
  return LoaderFrame(
      code, {0x66, n, static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8)});
}

}  // namespace veltra::sim::testing
