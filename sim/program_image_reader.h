#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veltra::sim {

// Addressing modes of an image instruction.
enum Mode : uint8_t { kConstant, kGlobal, kLocal, kParameter, kUnresolved, kJump };

// One instruction of the image: code, type, addressing mode and its 4 operand bytes.
struct ImageInstruction {
  uint8_t code = 0;
  uint8_t type = 0;
  uint8_t mode = 0;
  std::array<uint8_t, 4> operand{};
  // Modes 0 and 5: the operand as a 32-bit number.
  uint32_t value() const {
    return operand[0] | operand[1] << 8 | operand[2] << 16 | uint32_t{operand[3]} << 24;
  }
  uint8_t block() const { return operand[0]; }
  uint8_t offset() const { return operand[1]; }
};

struct ImageZurUnit {
  uint8_t code = 0;
  std::array<uint8_t, 4> boards{};
};

struct ImageSchedule {
  uint8_t endMinute = 0, endHour = 0, startMinute = 0, startHour = 0, days = 0;
};

// The program the controller holds, as read from its flash program area.
struct ProgramImage {
  std::vector<ImageZurUnit> zurs;
  std::vector<uint16_t> timers;
  std::vector<ImageSchedule> schedules;
  std::vector<ImageInstruction> instructions;
  std::vector<std::string> strings;  // controller character codes, one byte each
};

// Reads the image at the start of the program area. Empty when its length runs past the
// area, its parts do not fit that length or its checksum (bytes 2..L-1) does not match.
std::optional<ProgramImage> ReadProgramImage(std::span<const uint8_t> area);

}  // namespace veltra::sim
