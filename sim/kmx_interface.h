#pragma once

#include <array>

#include "sim/bus.h"

namespace veltra::sim {

// A KMX interface: Modbus-RTU slave 1 with a command area at register 0 and a status
// area at register 100; commands run at once against the controllers on its bus.
class KmxInterface : public LineDevice {
 public:
  static constexpr uint8_t kSlave = 1;
  static constexpr uint16_t kCommandArea = 0;
  static constexpr uint16_t kStatusArea = 100;
  static constexpr size_t kAreaSize = 256;
  static constexpr size_t kEepromSize = 1024;

  explicit KmxInterface(Bus& bus) : bus_(bus) {}
  std::vector<Bytes> Receive(std::span<const uint8_t> bytes) override;
  void LineIdle() override { pending_.clear(); }

  const std::array<uint8_t, kAreaSize>& status() const { return status_; }
  std::array<uint8_t, kEepromSize>& eeprom() { return eeprom_; }
  int resets() const { return resets_; }
  // A faulty interface: the status area echoes the previous command's transaction number.
  void SetStaleTransactions(bool stale) { staleTransactions_ = stale; }

 private:
  int FrameLength() const;
  std::optional<Bytes> Serve(const Bytes& frame);
  void Execute(std::span<const uint8_t> command);
  void ControllerRequest(std::span<const uint8_t> command, bool blockForm);
  // Command 3: the bits go out on the bus and the addressed device's answer bits come back.
  void Transparent(std::span<const uint8_t> command);
  // The transaction number the status area shows for a command with this one.
  uint8_t Echo(uint8_t trans);

  Bus& bus_;
  Bytes pending_;
  std::array<uint8_t, kAreaSize> status_{};
  std::array<uint8_t, kEepromSize> eeprom_{};
  int resets_ = 0;
  bool staleTransactions_ = false;
  uint8_t previousTrans_ = 0;
};

}  // namespace veltra::sim
