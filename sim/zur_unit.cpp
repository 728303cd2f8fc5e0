/*
 * Models a remote unit that is driven by bit strings. Exchange parses a request into local copies,
 * checks its count of ones, and only then changes the unit and builds the answer from the input
 * points. SetInput feeds those points from the simulation side, while SetOutput and
 * AcknowledgeReset let a caller act on the unit without a bit string. AddressedCode reads just the
 * first two bytes, so it can tell whom a request is for before the rest is checked.
 */
#include "sim/zur_unit.h"

#include <algorithm>

#include "sim/bit_string.h"

namespace veltra::sim {
namespace {

constexpr uint32_t kZurCommand = 3;
constexpr int kCountBits = 8;

int OutputBits(uint8_t board) {
  if (board == ZurUnit::kLogicOut || board == ZurUnit::kTimedOut) return 1;
  return board == ZurUnit::kAnalogOut ? 8 : 0;
}

uint16_t InputLimit(uint8_t board) {
  switch (board) {
    case ZurUnit::kLogicIn:
      return 1;
    case ZurUnit::kSlowCounter:
      return 255;
    default:
      // The largest number that fits the 8 + 3 bits in which Exchange sends such a point.
      return 2047;
  }
}

}  // namespace

ZurUnit::ZurUnit(uint8_t code, std::array<uint8_t, 4> boards) : code_(code), boards_(boards) {
  for (auto& b : boards_) {
    // A board number outside the enum leaves the slot empty, so its points accept neither inputs
    // nor outputs.
    if (b > kTimedOut) b = kNone;
  }
}

bool ZurUnit::IsInput(uint8_t board) {
  return board == kLogicIn || board == kAnalogIn || board == kSlowCounter || board == kCounter;
}

bool ZurUnit::SetInput(int p, uint16_t value) {
  if (p < 1 || p > 8) return false;
  const uint8_t board = boards_[static_cast<size_t>((p - 1) / 2)];
  if (!IsInput(board)) return false;
  points_[static_cast<size_t>(p - 1)] = std::min(value, InputLimit(board));
  return true;
}

bool ZurUnit::SetOutput(int p, uint16_t value) {
  if (p < 1 || p > 8) return false;
  const uint8_t board = boards_[static_cast<size_t>((p - 1) / 2)];
  if (board == kNone || IsInput(board)) return false;
  points_[static_cast<size_t>(p - 1)] = value;
  return true;
}

std::optional<uint8_t> ZurUnit::AddressedCode(std::span<const uint8_t> request, int bits) {
  BitReader in(request, bits);
  uint32_t command = 0, code = 0;
  if (!in.Take(8, command) || command != kZurCommand || !in.Take(8, code)) return std::nullopt;
  return static_cast<uint8_t>(code);
}

std::optional<ZurUnit::Answer> ZurUnit::Exchange(std::span<const uint8_t> request, int bits) {
  BitReader in(request, bits);
  uint32_t command = 0, code = 0;
  if (!in.Take(8, command) || !in.Take(8, code) || command != kZurCommand || code != code_) {
    return std::nullopt;
  }
  // The request carries the board types it was built for; its outputs are read by those.
  std::array<uint16_t, 8> outputs = points_;
  for (size_t s = 0; s < 4; ++s) {
    uint32_t type = 0;
    if (!in.Take(3, type)) return std::nullopt;
    for (size_t p = 2 * s; p < 2 * s + 2 && OutputBits(static_cast<uint8_t>(type)) > 0; ++p) {
      uint32_t value = 0;
      if (!in.Take(OutputBits(static_cast<uint8_t>(type)), value)) return std::nullopt;
      // The bits are taken from the request even when the slot really holds an input board;
      // skipping them would shift every later field.
      if (!IsInput(boards_[s])) outputs[p] = static_cast<uint16_t>(value);
    }
  }
  uint32_t inhibit = 0, ack = 0, spare = 0, count = 0;
  if (!in.Take(1, inhibit) || !in.Take(1, ack) || !in.Take(2, spare)) return std::nullopt;
  // Marked before the count is read, so that the count's own bits are not part of what it is
  // compared with.
  const int counted = in.position();
  if (!in.Take(kCountBits, count) || static_cast<int>(count) != in.OnesBefore(counted)) {
    return std::nullopt;
  }
  // From here on the request is accepted; a cut or miscounted one has returned earlier and left
  // the unit untouched.
  ++requests_;
  points_ = outputs;
  inhibited_ = inhibit != 0;
  // Done before the answer is built, so the acknowledging request already gets a 0 in the reset
  // bit.
  if (ack != 0) resetPending_ = false;

  BitWriter out;
  out.Put(resetPending_ ? 1 : 0, 1);
  for (size_t s = 0; s < 4; ++s) {
    const uint8_t board = boards_[s];
    for (size_t p = 2 * s; p < 2 * s + 2 && IsInput(board); ++p) {
      if (board == kLogicIn) {
        out.Put(points_[p], 1);
      } else if (board == kSlowCounter) {
        out.Put(points_[p], 8);
      } else {
        out.Put(points_[p] & 0xFF, 8);
        // Low byte first, then the top three bits: 0x5A3 goes out as 0xA3 and 5.
        out.Put(points_[p] >> 8, 3);
      }
    }
  }
  out.Put(static_cast<uint32_t>(out.Ones()), kCountBits);
  return Answer{out.bytes(), out.count()};
}

}  // namespace veltra::sim
