#pragma once

#include <array>
#include <optional>

#include "sim/controller.h"

namespace veltra::sim {

// A ZUR remote I/O unit on the Q5 bus: four board slots, eight points, slot s serving
// points 2s-1 and 2s. It answers the transparent bit request that carries its code.
class ZurUnit {
 public:
  enum Board : uint8_t {
    kNone,
    kLogicOut,
    kLogicIn,
    kAnalogIn,
    kAnalogOut,
    kSlowCounter,
    kCounter,
    kTimedOut
  };
  struct Answer {
    Bytes bytes;
    int bits = 0;
  };

  ZurUnit(uint8_t code, std::array<uint8_t, 4> boards);

  uint8_t code() const { return code_; }
  const std::array<uint8_t, 4>& boards() const { return boards_; }
  // Points 1..8; input points take what the test or the operator sets.
  uint16_t point(int p) const { return points_[static_cast<size_t>(p - 1)]; }
  bool SetInput(int p, uint16_t value);
  // An output point as a controller polling the unit sets it; false for other points.
  bool SetOutput(int p, uint16_t value);
  static bool IsInput(uint8_t board);
  void AcknowledgeReset() { resetPending_ = false; }
  bool resetPending() const { return resetPending_; }
  bool inhibited() const { return inhibited_; }
  int requests() const { return requests_; }

  // The unit's code when the bit string is a ZUR request, else empty.
  static std::optional<uint8_t> AddressedCode(std::span<const uint8_t> request, int bits);
  // Decodes one request; empty (no answer) when it does not parse or fails its count.
  std::optional<Answer> Exchange(std::span<const uint8_t> request, int bits);

 private:
  uint8_t code_;
  std::array<uint8_t, 4> boards_;
  std::array<uint16_t, 8> points_{};
  bool resetPending_ = true;
  bool inhibited_ = false;
  int requests_ = 0;
};

}  // namespace veltra::sim
