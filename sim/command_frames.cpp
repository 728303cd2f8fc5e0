// The firmware's and the boot loader's command frames, as a controller serves them.
#include "sim/command_frames.h"

#include <algorithm>

#include "sim/controller.h"

namespace veltra::sim {
namespace {

enum : uint8_t { kShortCommand = 0x21, kClockCommand = 0x28 };
enum : uint8_t { kIdentify = 0, kReadClock = 1, kSetClock = 2, kEnterBios = 3 };
enum : uint8_t {
  kProgramBlock = 0x11,
  kEndProgramming = 0x22,
  kLoaderCheck = 0x44,
  kChangeCode = 0x55,
  kReadBlock = 0x66
};
constexpr uint8_t kMaxBlock = 32;
// The resident firmware's date (day, month, two-digit year) and its four version digits.
constexpr uint8_t kBiosIdentity[7] = {15, 3, 24, 1, 3, 9, 0};

Bytes ClockBytes(const ClockFields& t) {
  return {t.second, t.minute, t.hour, t.day, t.month, t.weekday, t.year};
}

}  // namespace

uint8_t FrameSum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

int RsCommandFrameLength(std::span<const uint8_t> f) {
  if (f.empty()) return 0;
  const uint8_t family = f[0] & 0x3F;
  if (family == kLoaderFamily) {
    if (f.size() < 3) return 0;
    switch (f[2]) {
      case kProgramBlock:
        if (f.size() < 4) return 0;
        return f[3] >= 1 && f[3] <= kMaxBlock ? 7 + f[3] : -1;
      case kEndProgramming:
      case kLoaderCheck:
        return 4;
      case kChangeCode:
        return 6;
      case kReadBlock:
        return 7;
      default:
        return -1;
    }
  }
  // A firmware frame has 0x00 where a memory request has its transaction number, and a
  // command byte no memory request can hold there (reads and writes carry 24 bytes at most).
  if (family != kFirmwareFamily) return -1;
  if (f.size() < 4) return 0;
  if (f[2] != 0) return -1;
  if (f[3] == kShortCommand) return 6;
  if (f[3] == kClockCommand) return 13;
  return -1;
}

std::optional<Bytes> Controller::Command(std::span<const uint8_t> f, bool rs) {
  if (f.size() < 4 || FrameSum(f.first(f.size() - 1)) != f.back()) return std::nullopt;
  const uint8_t family = f[0] & 0x3F;
  const uint8_t low = static_cast<uint8_t>(code_ & 0xFF);
  const uint8_t high = static_cast<uint8_t>(code_ >> 8);

  if (family == kFirmwareFamily && !bios_) {
    const size_t at = rs ? 3 : 2;  // the command byte, after the RS line's extra 0x00
    if (rs && f[2] != 0) return std::nullopt;
    if (f.size() < at + 3) return std::nullopt;
    const uint8_t command = f[at], kind = f[at + 1];
    Bytes answer{low};
    if (rs) answer.push_back(0);
    if (command == kShortCommand && f.size() == at + 3) {
      if (kind == kIdentify) {
        CountFrame(FrameKind::kIdentify);
        answer.insert(answer.end(), std::begin(kBiosIdentity), std::end(kBiosIdentity));
      } else if (kind == kReadClock) {
        CountFrame(FrameKind::kReadClock);
        const Bytes clock = ClockBytes(clock_.Now());
        answer.insert(answer.end(), clock.begin(), clock.end());
      } else if (kind == kEnterBios) {
        CountFrame(FrameKind::kEnterBios);
        SetBios(true);
        return std::nullopt;  // the controller restarts into its boot loader
      } else {
        return std::nullopt;
      }
    } else if (command == kClockCommand && kind == kSetClock && f.size() == at + 10) {
      CountFrame(FrameKind::kSetClock);
      const auto d = f.subspan(at + 2, 7);
      clock_.Set({d[0], d[1], d[2], d[3], d[4], d[5], d[6]});
      // Answered with the clock as it now reads.
      const Bytes clock = ClockBytes(clock_.Now());
      answer.insert(answer.end(), clock.begin(), clock.end());
    } else {
      return std::nullopt;
    }
    answer.push_back(FrameSum(answer));
    return answer;
  }

  if (family != kLoaderFamily || !bios_) return std::nullopt;
  const size_t n = f[3];
  const uint32_t position = f.size() >= 6 ? f[4] | f[5] << 8 : 0;
  switch (f[2]) {
    case kProgramBlock: {
      if (n < 1 || n > kMaxBlock || f.size() != n + 7 || position + n > kFlashSize) break;
      CountFrame(FrameKind::kProgramBlock);
      std::copy_n(f.begin() + 6, n, flash_.begin() + position);
      ProgramWritten();
      return Bytes{low, high};
    }
    case kEndProgramming:
      if (f.size() != 4) break;
      CountFrame(FrameKind::kEndProgramming);
      SetBios(false);  // back to the firmware, the program stopped until a run or reset
      return Bytes{low, high};
    case kLoaderCheck:
      if (f.size() != 4) break;
      CountFrame(FrameKind::kLoaderCheck);
      return Bytes{low, high};
    case kChangeCode: {
      if (f.size() != 6) break;
      const uint16_t code = static_cast<uint16_t>((f[3] | f[4] << 8) & 0x3FF);
      if (code == 0) break;  // the broadcast code would make the controller unreachable
      CountFrame(FrameKind::kChangeCode);
      SetCode(code);
      break;  // no answer
    }
    case kReadBlock: {
      if (n < 1 || n > kMaxBlock || f.size() != 7 || position + n > kFlashSize) break;
      CountFrame(FrameKind::kReadBlock);
      Bytes answer{static_cast<uint8_t>(n + 4), f[4], f[5]};
      answer.insert(answer.end(), flash_.begin() + position, flash_.begin() + position + n);
      answer.push_back(FrameSum(answer));
      return answer;
    }
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace veltra::sim
