#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltra::sim {

using Bytes = std::vector<uint8_t>;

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

  explicit Controller(uint16_t code, bool bios = false);

  uint16_t code() const { return code_; }
  bool bios() const { return bios_; }

  // Empty when the range leaves the block: the controller ignores such a request.
  std::optional<Bytes> Read(uint8_t block, uint16_t offset, size_t count);
  bool Write(uint8_t block, uint16_t offset, std::span<const uint8_t> data);

  std::optional<Bytes> ReadEeprom(uint16_t address, size_t count);
  bool WriteEeprom(uint16_t address, std::span<const uint8_t> data);

  // A command frame from the Q5 bus (identify, read clock); empty when it asks no answer.
  std::optional<Bytes> Command(std::span<const uint8_t> frame);

  // How long the EEPROM takes per byte; a mailbox result shows only after that.
  void SetEepromDelay(std::chrono::milliseconds perByte) { eepromPerByte_ = perByte; }

  // Finishes a mailbox job whose time has come; every access does this first.
  void Settle();

  std::span<const uint8_t> block(int n) const {
    return {memory_.data() + n * kBlockSize, kBlockSize};
  }
  const std::array<uint8_t, kEepromSize>& eeprom() const { return eeprom_; }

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

  uint16_t code_;
  bool bios_;
  std::array<uint8_t, kBlocks * kBlockSize> memory_{};
  std::array<uint8_t, kEepromSize> eeprom_{};
  std::chrono::milliseconds eepromPerByte_{10};
  std::optional<MailboxJob> job_;
};

}  // namespace veltra::sim
