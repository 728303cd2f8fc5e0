/*
 * Keeps the characters shown on a small display and a queue of key presses. Clear and Write change
 * the lines and raise a flag that TakeChanged hands over and lowers, while Keypad gives keys back
 * in the order they were pressed.
 */
#include "sim/display.h"

namespace veltra::sim {

void Display::Clear() {
  for (auto& line : lines_) line.assign(kColumns, ' ');
  changed_ = true;
}

void Display::Write(int line, int column, std::string_view text) {
  // A bad line or negative column drops the whole text; from column 14 on, two characters fit.
  if (line < 0 || line >= kLines || column < 0) return;
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < kColumns; ++i) {
    lines_[line][column + i] = text[i];
  }
  changed_ = true;
}

bool Display::TakeChanged() {
  const bool was = changed_;
  changed_ = false;
  return was;
}

std::string Display::Readable(std::string_view line) {
  std::string out;
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0xDF) {
      out += "\u00B0";
    } else if (u >= 0x20 && u < 0x7F) {
      out += c;
    } else {
      out += '?';
    }
  }
  return out;
}

bool Keypad::Press(uint8_t key) {
  if (keys_.size() >= kCapacity) return false;
  keys_.push_back(key);
  return true;
}

std::optional<uint8_t> Keypad::Take() {
  if (keys_.empty()) return std::nullopt;
  const uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace veltra::sim
