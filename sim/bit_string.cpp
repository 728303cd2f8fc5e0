/*
 * Writes and reads strings of bits that need not end on a byte boundary, and counts the ones in
 * them.
 */
#include "sim/bit_string.h"

namespace veltra::sim {
namespace {

int BitAt(std::span<const uint8_t> bytes, int i) {
  // Bit 10 is in byte 1, shifted right by 5.
  return (bytes[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1;
}

}  // namespace

void BitWriter::Put(uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i, ++bits_) {
    if (bits_ % 8 == 0) bytes_.push_back(0);
    if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
  }
}

int BitWriter::Ones() const {
  int ones = 0;
  for (int i = 0; i < bits_; ++i) ones += BitAt(bytes_, i);
  return ones;
}

bool BitReader::Take(int n, uint32_t& value) {
  // Checked before anything changes, so a failed Take leaves value and position as they were.
  if (at_ + n > bits_ || static_cast<size_t>((at_ + n + 7) / 8) > bytes_.size()) return false;
  value = 0;
  for (int i = 0; i < n; ++i, ++at_) value = value << 1 | static_cast<uint32_t>(BitAt(bytes_, at_));
  return true;
}

int BitReader::OnesBefore(int end) const {
  int ones = 0;
  for (int i = 0; i < end; ++i) ones += BitAt(bytes_, i);
  return ones;
}

}  // namespace veltra::sim
