#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/real_time_clock.h"

namespace veltra::sim {

class Interpreter;
class ZurUnit;

using Bytes = std::vector<uint8_t>;

// The command frames a controller serves, counted apart so tests can tell them apart.
enum class FrameKind {
  kIdentify,
  kReadClock,
  kSetClock,
  kEnterBios,
  kProgramBlock,
  kEndProgramming,
  kLoaderCheck,
  kChangeCode,
  kReadBlock,
  kCount
};
const char* FrameKindName(FrameKind kind);

// A simulated K480 controller: 256 memory blocks of 256 bytes and an EEPROM reached
// through the mailbox in block 7. Block 0 with its 16-bit offset sees the whole memory
// as one run, so offsets from 256 on reach the blocks that follow.
class Controller {
 public:
  static constexpr int kBlocks = 256;
  static constexpr int kBlockSize = 256;
  static constexpr int kEepromSize = 2048;
  static constexpr int kMailboxBlock = 7;
  static constexpr int kMailboxRequest = 116;
  static constexpr int kMailboxData = 120;

  // The flash program area (the image's home) within the 64 KiB flash address space.
  static constexpr uint32_t kFlashSize = 0x10000;
  static constexpr uint16_t kProgramStart = 16384;
  static constexpr uint16_t kProgramEnd = 57344;
  // Block 7: interpreter state, version and program counter.
  static constexpr int kControlBlock = 7;
  static constexpr int kStateOffset = 0;
  static constexpr int kVersionOffset = 5;
  static constexpr int kPcOffset = 6;
  enum State : uint8_t { kStop, kRun, kResetPc, kGotoPc, kCrcError, kPcOutOfRange };

  explicit Controller(uint16_t code, bool bios = false);
  ~Controller();

  uint16_t code() const { return code_; }
  void SetCode(uint16_t code) { code_ = code & 0x3FF; }
  // True while the boot loader runs instead of the firmware.
  bool bios() const { return bios_; }
  void SetBios(bool bios);

  // Empty when the range leaves the block: the controller ignores such a request.
  std::optional<Bytes> Read(uint8_t block, uint16_t offset, size_t count);
  // Memory as it is: the state byte too is only stored.
  bool Write(uint8_t block, uint16_t offset, std::span<const uint8_t> data);
  // A write from the host (over the line or the command channel): a write to the state
  // byte is a command to the interpreter.
  bool HostWrite(uint8_t block, uint16_t offset, std::span<const uint8_t> data);

  std::optional<Bytes> ReadEeprom(uint16_t address, size_t count);
  bool WriteEeprom(uint16_t address, std::span<const uint8_t> data);

  // A firmware or boot-loader command frame; rs tells that firmware frames carry the extra
  // 0x00 byte. Empty when the frame asks no answer or this controller does not take it.
  std::optional<Bytes> Command(std::span<const uint8_t> frame, bool rs = false);

  // How long the EEPROM takes per byte; a mailbox result shows only after that.
  void SetEepromDelay(std::chrono::milliseconds perByte) { eepromPerByte_ = perByte; }

  // Finishes a mailbox job whose time has come; every access does this first.
  void Settle();

  std::span<const uint8_t> block(int n) const {
    return {memory_.data() + n * kBlockSize, kBlockSize};
  }
  const std::array<uint8_t, kEepromSize>& eeprom() const { return eeprom_; }
  std::span<uint8_t> flash() { return flash_; }
  std::span<const uint8_t> programArea() const {
    return std::span<const uint8_t>(flash_).subspan(kProgramStart, kProgramEnd - kProgramStart);
  }
  RealTimeClock& clock() { return clock_; }
  uint64_t frames(FrameKind kind) const { return frames_[static_cast<size_t>(kind)]; }
  void CountFrame(FrameKind kind) { ++frames_[static_cast<size_t>(kind)]; }
  // The boot loader wrote the flash: the program is read anew at the next run.
  void ProgramWritten();

  uint8_t state() const { return memory_[kControlBlock * kBlockSize + kStateOffset]; }
  // Stores the state byte; the interpreter keeps it in step with what it does.
  void SetState(uint8_t state) { memory_[kControlBlock * kBlockSize + kStateOffset] = state; }
  // Lets simulated time pass, in slices of at most kSlice: the clock moves on, the ZUR
  // units are polled and the program runs.
  void Advance(std::chrono::milliseconds elapsed);
  static constexpr std::chrono::milliseconds kSlice{10};
  int64_t uptimeMs() const { return uptimeMs_; }

  // What the interpreter works on: the RAM as one run of bytes and the EEPROM.
  std::span<uint8_t> ram() { return memory_; }
  std::span<uint8_t> eepromData() { return eeprom_; }
  Interpreter& interpreter() { return *interpreter_; }

  // The ZUR units on the controller's bus, found by code (set by the bus).
  void SetZurFinder(std::function<ZurUnit*(uint8_t)> finder) { zurFinder_ = std::move(finder); }
  ZurUnit* FindZur(uint8_t code) const { return zurFinder_ ? zurFinder_(code) : nullptr; }

  // Where the controller tells what it refused to do; standard error unless set.
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  void Log(const std::string& line);

 private:
  struct MailboxJob {
    uint8_t command;
    uint16_t address;
    uint8_t count;
    Bytes data;
    std::chrono::steady_clock::time_point ready;
  };
  // Where (block, offset, count) lies in memory_, or -1 when it leaves its block.
  static long Linear(uint8_t block, uint16_t offset, size_t count);
  void StartMailboxJob();
  void Finish();
  // The IDE wrote the state byte: 0 stop, 1 run, 2 reset the program counter.
  void StateCommand(uint8_t command);

  uint16_t code_;
  bool bios_;
  std::array<uint8_t, kBlocks * kBlockSize> memory_{};
  std::array<uint8_t, kEepromSize> eeprom_{};
  std::chrono::milliseconds eepromPerByte_{10};
  std::optional<MailboxJob> job_;
  std::vector<uint8_t> flash_ = std::vector<uint8_t>(kFlashSize, 0xFF);  // erased flash
  RealTimeClock clock_;
  std::array<uint64_t, static_cast<size_t>(FrameKind::kCount)> frames_{};
  int64_t uptimeMs_ = 0;
  std::function<ZurUnit*(uint8_t)> zurFinder_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<Interpreter> interpreter_;
};

}  // namespace veltra::sim
