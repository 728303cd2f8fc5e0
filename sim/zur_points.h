#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "sim/program_image_reader.h"

namespace veltra::sim {

class ZurUnit;

// The controller's own polling of the ZUR units its program declares: point values in
// block 5 (16 bytes per unit row), unit records in block 10 (25 bytes per row, status byte
// at 16), kept in step with the units on the bus.
class ZurPoints {
 public:
  static constexpr int kRows = 10;
  static constexpr int kPointsBlock = 5;
  static constexpr int kRecordsBlock = 10;
  static constexpr int kRecordSize = 25;
  static constexpr int kStatusOffset = 16;
  // Status byte bits; "does not communicate" is the one the monitor reads.
  static constexpr uint8_t kNoAnswerBit = 0x20;
  static constexpr uint8_t kDisabledBit = 0x40;
  static constexpr uint8_t kResetBit = 0x10;
  // What EstadoZur answers (the program's constants OK, DESHABILITADA, EN_RESET, NO_COMUNICA).
  enum Status : uint8_t { kOk = 1, kDisabled = 2, kInReset = 3, kNoAnswer = 4 };

  using Finder = std::function<ZurUnit*(uint8_t code)>;

  void Start(const std::vector<ImageZurUnit>& rows);
  // Units by their bus code (every declared row with that code); false when none has it.
  bool SetEnabled(int32_t code, bool enabled);
  uint8_t StatusOf(int32_t code) const;
  // One poll of every declared unit: inputs into block 5, block 5's outputs to the unit.
  void Poll(std::span<uint8_t> ram, const Finder& find);

 private:
  struct Row {
    ImageZurUnit unit;
    bool used = false;
    bool enabled = true;
    uint8_t status = kNoAnswer;
  };
  std::array<Row, kRows> rows_{};
};

}  // namespace veltra::sim
