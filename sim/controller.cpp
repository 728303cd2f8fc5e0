/*
 * Holds a controller's RAM and EEPROM and applies the side effects of writing to them. A write
 * covering the mailbox request byte can start an EEPROM job, which Settle completes once its time
 * has passed; the read and write methods call Settle first, so no timer is needed. HostWrite adds
 * the state byte's meaning as a command, while Write merely stores it. Advance drives the clock
 * and the interpreter in simulated time.
 */
#include "sim/controller.h"

#include <algorithm>
#include <iostream>

#include "sim/interpreter.h"

namespace veltra::sim {
namespace {
constexpr uint8_t kEepromRead = 1;
constexpr uint8_t kEepromWrite = 2;
constexpr uint8_t kInterpreterVersion = 3;
}  // namespace

const char* FrameKindName(FrameKind kind) {
  // Indexed by FrameKind, so the order must match the enum.
  static const char* const kNames[] = {"identify",     "read_clock",    "set_clock",
                                       "enter_bios",   "program_block", "end_programming",
                                       "loader_check", "change_code",   "read_block"};
  return kNames[static_cast<size_t>(kind)];
}

Controller::Controller(uint16_t code, bool bios)
    : code_(code & 0x3FF), bios_(bios), interpreter_(std::make_unique<Interpreter>(*this)) {
  memory_[kControlBlock * kBlockSize + kVersionOffset] = kInterpreterVersion;
}

// Defined here because the header only declares Interpreter, and unique_ptr needs the full type to
// delete it.
Controller::~Controller() = default;

void Controller::SetBios(bool bios) {
  bios_ = bios;
  interpreter_->Command(kStop);
}

void Controller::Advance(std::chrono::milliseconds elapsed) {
  while (elapsed.count() > 0) {
    // 25 ms run as slices of 10, 10 and 5. The clock and uptime also move on in the boot loader;
    // the program does not.
    const auto slice = std::min(elapsed, kSlice);
    elapsed -= slice;
    clock_.Advance(slice);
    uptimeMs_ += slice.count();
    if (!bios_) interpreter_->Advance(slice);
  }
}

void Controller::ProgramWritten() {
  interpreter_->ProgramChanged();
}

void Controller::StateCommand(uint8_t command) {
  // In the boot loader every command turns into a stop, so no program can start there.
  interpreter_->Command(bios_ ? uint8_t{kStop} : command);
}

long Controller::Linear(uint8_t block, uint16_t offset, size_t count) {
  // Block 7 with offset 250 and count 6 just fits, count 7 gives -1. Block 0 with offset 1792 is
  // the same byte as block 7 with offset 0.
  const size_t limit = block == 0 ? size_t{kBlocks} * kBlockSize : kBlockSize;
  if (offset + count > limit) return -1;
  return long{block} * kBlockSize + offset;
}

std::optional<Bytes> Controller::Read(uint8_t block, uint16_t offset, size_t count) {
  Settle();
  const long at = Linear(block, offset, count);
  if (at < 0) return std::nullopt;
  return Bytes(memory_.begin() + at, memory_.begin() + at + static_cast<long>(count));
}

bool Controller::Write(uint8_t block, uint16_t offset, std::span<const uint8_t> data) {
  Settle();
  const long at = Linear(block, offset, data.size());
  if (at < 0) return false;
  std::copy(data.begin(), data.end(), memory_.begin() + at);
  const long request = kMailboxBlock * kBlockSize + kMailboxRequest;
  // Address, count and data must be in place before or together with the request byte, since the
  // job reads them at this moment.
  if (at <= request && request < at + static_cast<long>(data.size())) StartMailboxJob();
  return true;
}

bool Controller::HostWrite(uint8_t block, uint16_t offset, std::span<const uint8_t> data) {
  // The state byte is a command: what reads back is the state it leads to.
  const long at = Linear(block, offset, data.size());
  const long state = kControlBlock * kBlockSize + kStateOffset;
  const uint8_t oldState = memory_[state];
  if (!Write(block, offset, data)) return false;
  if (at <= state && state < at + static_cast<long>(data.size())) {
    const uint8_t command = memory_[state];
    // The old state returns first, so the interpreter acts on the real state and not on the
    // command value.
    memory_[state] = oldState;
    StateCommand(command);
  }
  return true;
}

std::optional<Bytes> Controller::ReadEeprom(uint16_t address, size_t count) {
  Settle();
  if (address + count > kEepromSize) return std::nullopt;
  return Bytes(eeprom_.begin() + address, eeprom_.begin() + address + count);
}

bool Controller::WriteEeprom(uint16_t address, std::span<const uint8_t> data) {
  Settle();
  if (address + data.size() > kEepromSize) return false;
  std::copy(data.begin(), data.end(), eeprom_.begin() + address);
  return true;
}

void Controller::StartMailboxJob() {
  // A new request waits for the one under way, which therefore ends now.
  if (job_) Finish();
  uint8_t* box = memory_.data() + kMailboxBlock * kBlockSize;
  MailboxJob job{box[kMailboxRequest],
                 static_cast<uint16_t>(box[kMailboxRequest + 1] << 8 | box[kMailboxRequest + 2]),
                 box[kMailboxRequest + 3],
                 {},
                 {}};
  if (job.command != kEepromRead && job.command != kEepromWrite) return;
  // The data area ends with the block; a longer job is cut there.
  job.count = static_cast<uint8_t>(std::min<int>(job.count, kBlockSize - kMailboxData));
  if (job.command == kEepromWrite) {
    // The data is copied now, so later changes to the mailbox do not alter a pending write.
    job.data.assign(box + kMailboxData, box + kMailboxData + job.count);
  }
  // Measured in real time, not in the simulated time of Advance: at the default 10 ms per byte, 20
  // bytes take 200 ms.
  job.ready = std::chrono::steady_clock::now() + eepromPerByte_ * job.count;
  job_ = std::move(job);
}

void Controller::Settle() {
  if (job_ && std::chrono::steady_clock::now() >= job_->ready) Finish();
}

void Controller::Finish() {
  MailboxJob job = std::move(*job_);
  job_.reset();
  uint8_t* box = memory_.data() + kMailboxBlock * kBlockSize;
  const size_t count =
      job.address < kEepromSize ? std::min<size_t>(job.count, kEepromSize - job.address) : 0;
  if (count == 0) {
  } else if (job.command == kEepromRead) {
    std::copy_n(eeprom_.begin() + job.address, count, box + kMailboxData);
  } else {
    std::copy_n(job.data.begin(), count, eeprom_.begin() + job.address);
  }
  // Cleared even when nothing was copied, so a host polling this byte does not wait forever.
  box[kMailboxRequest] = 0;  // done
}

void Controller::Log(const std::string& line) {
  if (log_) {
    log_(line);
  } else {
    std::cerr << "k480sim: controller " << code_ << ": " << line << "\n";
  }
}

}  // namespace veltra::sim
