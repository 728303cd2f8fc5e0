#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace veltra::sim {

// The controller's 2-line, 16-column character display. Characters are the display's
// single-byte codes (0xDF is the degree sign).
class Display {
 public:
  static constexpr int kLines = 2;
  static constexpr int kColumns = 16;

  Display() {
    Clear();
    changed_ = false;
  }
  void Clear();
  // Writes from (line, column) on; what passes the last column is cut.
  void Write(int line, int column, std::string_view text);
  const std::array<std::string, kLines>& lines() const { return lines_; }
  // True once after every change.
  bool TakeChanged();
  // A line as UTF-8 text for people: the degree sign as "°", other non-ASCII as "?".
  static std::string Readable(std::string_view line);

 private:
  std::array<std::string, kLines> lines_;
  bool changed_ = false;
};

// Keys pressed on the controller's keypad, oldest first.
class Keypad {
 public:
  static constexpr size_t kCapacity = 32;
  // False when the buffer is full (the key is lost, as on the device).
  bool Press(uint8_t key);
  std::optional<uint8_t> Take();

 private:
  std::deque<uint8_t> keys_;
};

}  // namespace veltra::sim
