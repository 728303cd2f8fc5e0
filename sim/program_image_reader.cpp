/*
 * Turns the raw program area into a ProgramImage in two passes. The first takes the length from
 * bytes 0 and 1, low byte first, and compares the sum of the body with the byte right after it.
 * The second walks the body once with a Cursor; the instruction count comes first, ahead of the
 * other lists, which each start with their own count. Cursor reads do not check bounds, so Has()
 * must come before them, and one refusal gives up the whole image.
 */
#include "sim/program_image_reader.h"

namespace veltra::sim {
namespace {

// Reads forward through the image, refusing to pass its end.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Has(size_t n) const { return at_ + n <= bytes_.size(); }
  uint8_t Byte() { return bytes_[at_++]; }
  uint16_t Word() {
    const uint16_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

constexpr size_t kInstructionSize = 7;

}  // namespace

std::optional<ProgramImage> ReadProgramImage(std::span<const uint8_t> area) {
  if (area.size() < 3) return std::nullopt;
  // Length 10 means a body in bytes 2 to 9 and the check byte at 10, so the area needs at least 11
  // bytes.
  const size_t length = area[0] | area[1] << 8;
  if (length < 4 || length >= area.size()) return std::nullopt;
  uint8_t sum = 0;
  for (size_t i = 2; i < length; ++i) sum = static_cast<uint8_t>(sum + area[i]);
  if (sum != area[length]) return std::nullopt;

  Cursor in(area.subspan(2, length - 2));
  ProgramImage image;
  const uint16_t count = in.Word();
  if (!in.Has(1)) return std::nullopt;
  image.zurs.resize(in.Byte());
  for (auto& z : image.zurs) {
    if (!in.Has(5)) return std::nullopt;
    z.code = in.Byte();
    for (auto& b : z.boards) b = in.Byte();
  }
  if (!in.Has(1)) return std::nullopt;
  image.timers.resize(in.Byte());
  for (auto& t : image.timers) {
    if (!in.Has(2)) return std::nullopt;
    t = in.Word();
  }
  if (!in.Has(1)) return std::nullopt;
  image.schedules.resize(in.Byte());
  for (auto& s : image.schedules) {
    if (!in.Has(5)) return std::nullopt;
    // Braces make the five reads run left to right; function arguments would not promise that
    // order.
    s = {in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte()};
  }
  // One check covers the whole list, so the loop below needs none: 3 instructions take 21 bytes.
  if (!in.Has(size_t{count} * kInstructionSize)) return std::nullopt;
  image.instructions.resize(count);
  for (auto& i : image.instructions) {
    i.code = in.Byte();
    i.type = in.Byte();
    i.mode = in.Byte();
    for (auto& b : i.operand) b = in.Byte();
  }
  if (!in.Has(1)) return std::nullopt;
  image.strings.resize(in.Byte());
  for (auto& s : image.strings) {
    if (!in.Has(1)) return std::nullopt;
    const uint8_t n = in.Byte();
    if (!in.Has(n)) return std::nullopt;
    for (uint8_t k = 0; k < n; ++k) s += static_cast<char>(in.Byte());
  }
  return image;
}

}  // namespace veltra::sim
