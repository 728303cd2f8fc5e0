#include "sim/controller.h"

#include <algorithm>
#include <ctime>

namespace veltra::sim {
namespace {
constexpr uint8_t kEepromRead = 1;
constexpr uint8_t kEepromWrite = 2;
constexpr uint8_t kFirmwareFamily = 0x15;
constexpr uint8_t kShortCommand = 0x21;
enum : uint8_t { kIdentify = 0, kReadClock = 1 };
// The resident firmware's date (day, month, two-digit year) and its four version digits.
constexpr uint8_t kBiosIdentity[7] = {15, 3, 24, 1, 3, 9, 0};

uint8_t Sum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
  return sum;
}

Bytes ClockBytes() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {static_cast<uint8_t>(t.tm_sec),     static_cast<uint8_t>(t.tm_min),
          static_cast<uint8_t>(t.tm_hour),    static_cast<uint8_t>(t.tm_mday),
          static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>(t.tm_wday + 1),
          static_cast<uint8_t>(t.tm_year)};
}
}  // namespace

std::optional<Bytes> Controller::Command(std::span<const uint8_t> f) {
  if (bios_ || f.size() != 5 || (f[0] & 0x3F) != kFirmwareFamily || f[2] != kShortCommand ||
      Sum(f.first(4)) != f[4]) {
    return std::nullopt;
  }
  Bytes answer{static_cast<uint8_t>(code_ & 0xFF)};
  if (f[3] == kIdentify) {
    answer.insert(answer.end(), std::begin(kBiosIdentity), std::end(kBiosIdentity));
  } else if (f[3] == kReadClock) {
    const Bytes clock = ClockBytes();
    answer.insert(answer.end(), clock.begin(), clock.end());
  } else {
    return std::nullopt;
  }
  answer.push_back(Sum(answer));
  return answer;
}

Controller::Controller(uint16_t code, bool bios) : code_(code & 0x3FF), bios_(bios) {}

long Controller::Linear(uint8_t block, uint16_t offset, size_t count) {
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
  if (at <= request && request < at + static_cast<long>(data.size())) StartMailboxJob();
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
    job.data.assign(box + kMailboxData, box + kMailboxData + job.count);
  }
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
  box[kMailboxRequest] = 0;  // done
}

}  // namespace veltra::sim
