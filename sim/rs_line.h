#pragma once

#include "sim/bus.h"

namespace veltra::sim {

// Controllers wired straight to the host port, answering their own RS frames.
class RsLine : public LineDevice {
 public:
  explicit RsLine(Bus& bus) : bus_(bus) {}
  std::vector<Bytes> Receive(std::span<const uint8_t> bytes) override;
  void LineIdle() override { pending_.clear(); }

 private:
  // Length of the frame at the head of pending_: 0 when more bytes are needed,
  // -1 when the head cannot start a frame.
  int FrameLength() const;
  std::optional<Bytes> Serve(const Bytes& frame);

  Bus& bus_;
  Bytes pending_;
};

// Sum of the bytes modulo 256, the RS frames' check byte.
uint8_t RsSum(std::span<const uint8_t> bytes);

}  // namespace veltra::sim
