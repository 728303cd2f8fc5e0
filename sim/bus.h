#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "sim/controller.h"
#include "sim/zur_unit.h"

namespace veltra::sim {

// The controllers (and, behind a KMX, the ZUR units) that stand on one line.
class Bus {
 public:
  Controller& Add(uint16_t code, bool bios = false);
  // Null when no controller has this code.
  Controller* Find(uint16_t code);
  // A faulty line: the controller with code `by` takes and answers (with its own code) the
  // frames addressed to `code`; by 0 ends that.
  void AnswerFor(uint16_t code, uint16_t by);
  const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }

  ZurUnit& AddZur(uint8_t code, std::array<uint8_t, 4> boards);
  ZurUnit* FindZur(uint8_t code);
  const std::vector<std::unique_ptr<ZurUnit>>& zurs() const { return zurs_; }

 private:
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<ZurUnit>> zurs_;
  std::map<uint16_t, uint16_t> impostors_;
};

// What stands on the serial line: takes the bytes the host sent, returns the answers.
class LineDevice {
 public:
  virtual ~LineDevice() = default;
  virtual std::vector<Bytes> Receive(std::span<const uint8_t> bytes) = 0;
  // A quiet line ends any half-received frame.
  virtual void LineIdle() = 0;
};

// Cuts whole, valid frames off the head of a receive buffer. frameLength() tells the length
// of the frame at the head: 0 while more bytes are needed, -1 when none can start there.
// Where no valid frame starts, one byte is dropped and the search goes on.
std::vector<Bytes> TakeFrames(Bytes& pending, const std::function<int()>& frameLength,
                              const std::function<bool(std::span<const uint8_t>)>& valid);

// Decodes the 10-bit controller code from the first two bytes of a controller request.
inline uint16_t CodeFromHeader(uint8_t h, uint8_t c) {
  return static_cast<uint16_t>(((h >> 6) & 3) << 8 | c);
}

}  // namespace veltra::sim
