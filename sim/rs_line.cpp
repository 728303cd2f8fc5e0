/*
 * Serves the RS frames of the controllers on the bus. Receive() adds new bytes to pending_, cuts
 * out frames using FrameLength() and the check byte, and hands each to Serve(), which finds the
 * addressed controller and reads, writes or runs a command. A request that cannot be served gets
 * silence rather than an error answer. LineIdle() drops a half-received frame.
 */
#include "sim/rs_line.h"

#include "sim/command_frames.h"

namespace veltra::sim {
namespace {
constexpr uint8_t kHeader = 0x15;
constexpr uint8_t kBlockForm = 0xE0;
constexpr uint8_t kBlockRead = 7;
constexpr uint8_t kBlockWrite = 8;
constexpr uint8_t kWriteFlag = 0x80;
constexpr uint16_t kBroadcast = 0;
}  // namespace

uint8_t RsSum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

int RsLine::FrameLength() const {
  if (pending_.empty()) return 0;
  // Command frames are tried first; only -1 lets the head be judged as a read or write.
  const int command = RsCommandFrameLength(pending_);
  if (command != -1) return command;
  // The top two bits of the first byte are not compared.
  if ((pending_[0] & 0x3F) != kHeader) return -1;
  if (pending_.size() < 4) return 0;
  const uint8_t kind = pending_[3];
  // Must come before the write flag test: 0xE0 has bit 0x80 set too and would pass for a write of
  // 96 bytes.
  if (kind == kBlockForm) {
    if (pending_.size() < 6) return 0;
    if (pending_[5] == kBlockRead) return 10;
    if (pending_[5] == kBlockWrite) return 10 + pending_[4];
    return -1;
  }
  // A kind of 0x84 is a write of 4 bytes, 11 in all: six before the data and the check byte after
  // it.
  if (kind & kWriteFlag) return 7 + (kind - kWriteFlag);
  return 7;
}

std::vector<Bytes> RsLine::Receive(std::span<const uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::vector<Bytes> answers;
  const auto frames = TakeFrames(
      pending_, [this] { return FrameLength(); },
      [](std::span<const uint8_t> f) { return RsSum(f.first(f.size() - 1)) == f.back(); });
  for (const Bytes& frame : frames) {
    if (auto answer = Serve(frame)) answers.push_back(std::move(*answer));
  }
  return answers;
}

std::optional<Bytes> RsLine::Serve(const Bytes& f) {
  const uint16_t code = CodeFromHeader(f[0], f[1]);
  if (RsCommandFrameLength(f) > 0) {
    Controller* c = bus_.Find(code);
    return c == nullptr ? std::nullopt : c->Command(f, true);
  }
  const bool blockForm = f[3] == kBlockForm;
  const bool write = blockForm ? f[5] == kBlockWrite : (f[3] & kWriteFlag) != 0;
  const uint8_t block = blockForm ? f[6] : 0;
  // High byte first: 0x01 0x2C is offset 300.
  const uint16_t offset = blockForm ? (f[7] << 8 | f[8]) : (f[4] << 8 | f[5]);
  const size_t count = blockForm ? f[4] : (write ? f[3] - kWriteFlag : f[3]);
  const size_t dataStart = blockForm ? 9 : 6;

  // The answer starts with the code's low byte and the request's transaction number.
  Bytes answer{f[1], f[2]};
  if (write) {
    const std::span<const uint8_t> data(f.data() + dataStart, count);
    if (code == kBroadcast) {
      for (const auto& c : bus_.controllers()) c->HostWrite(block, offset, data);
      return std::nullopt;  // nobody answers a broadcast
    }
    Controller* c = bus_.Find(code);
    if (c == nullptr || !c->HostWrite(block, offset, data)) return std::nullopt;
  } else {
    Controller* c = bus_.Find(code);
    if (c == nullptr) return std::nullopt;
    auto data = c->Read(block, offset, count);
    if (!data) return std::nullopt;
    answer.insert(answer.end(), data->begin(), data->end());
  }
  // The sum covers the answer so far. A write is confirmed by three bytes, such as 01 05 06 for
  // code byte 1 and transaction 5.
  answer.push_back(RsSum(answer));
  return answer;
}

}  // namespace veltra::sim
