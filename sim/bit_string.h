#pragma once

#include <cstdint>
#include <span>

#include "sim/controller.h"

namespace veltra::sim {

// Bits packed most significant first: bit 0 of the string is bit 7 of byte 0.
class BitWriter {
 public:
  void Put(uint32_t value, int n);
  int count() const { return bits_; }
  int Ones() const;
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int bits_ = 0;
};

class BitReader {
 public:
  BitReader(std::span<const uint8_t> bytes, int bits) : bytes_(bytes), bits_(bits) {}
  // False once the string would run out.
  bool Take(int n, uint32_t& value);
  int position() const { return at_; }
  int OnesBefore(int end) const;

 private:
  std::span<const uint8_t> bytes_;
  int bits_;
  int at_ = 0;
};

}  // namespace veltra::sim
