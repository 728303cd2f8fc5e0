#include "sim/json_dump.h"

#include <algorithm>
#include <sstream>

#include "sim/interpreter.h"

namespace veltra::sim {
namespace {

constexpr int kInterpreterBlock = 7;

// A JSON string of the controller's text: the degree sign as "°", other non-ASCII as "?".
std::string JsonText(std::string_view text) {
  std::string out = "\"";
  for (char c : Display::Readable(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

template <typename List>
std::string JsonTexts(const List& texts) {
  std::string out = "[";
  for (const auto& t : texts) out += (out.size() > 1 ? ", " : "") + JsonText(t);
  return out + "]";
}

}  // namespace

std::string ToHex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string DumpJson(Bus& bus, KmxInterface* kmx) {
  std::ostringstream out;
  out << "{\"controllers\": [";
  const char* sep = "";
  for (const auto& c : bus.controllers()) {
    c->Settle();
    out << sep << "{\"code\": " << c->code() << ", \"mode\": \""
        << (c->bios() ? "bios" : "firmware") << "\", \"state\": " << int{c->state()}
        << ", \"flash_start\": " << Controller::kProgramStart
        << ", \"flash_end\": " << Controller::kProgramEnd << ", \"flash\": \""
        << ToHex(c->programArea()) << "\", \"eeprom\": \"" << ToHex(c->eeprom())
        << "\", \"blocks\": {";
    // Blocks that hold only zeros are left out, except the interpreter's block 7.
    const char* bsep = "";
    for (int b = 0; b < Controller::kBlocks; ++b) {
      const auto& data = c->block(b);
      const bool empty = std::all_of(data.begin(), data.end(), [](uint8_t v) { return v == 0; });
      if (empty && b != kInterpreterBlock) continue;
      out << bsep << "\"" << b << "\": \"" << ToHex(data) << "\"";
      bsep = ", ";
    }
    out << "}, \"clock\": \"" << c->clock().Iso() << "\", \"frames\": {";
    for (size_t k = 0; k < static_cast<size_t>(FrameKind::kCount); ++k) {
      const auto kind = static_cast<FrameKind>(k);
      out << (k ? ", " : "") << "\"" << FrameKindName(kind) << "\": " << c->frames(kind);
    }
    out << "}";
    Interpreter& program = c->interpreter();
    Library& library = program.library();
    out << ", \"pc\": " << program.pc() << ", \"executed\": " << program.executed()
        << ", \"display\": " << JsonTexts(library.display().lines())
        << ", \"sms\": " << JsonTexts(library.messages())
        << ", \"history\": " << JsonTexts(library.history()) << ", \"beeps\": " << library.beeps()
        << "}";
    sep = ", ";
  }
  out << "], \"zurs\": [";
  sep = "";
  for (const auto& z : bus.zurs()) {
    out << sep << "{\"code\": " << int{z->code()} << ", \"boards\": [";
    for (size_t s = 0; s < 4; ++s) out << (s ? ", " : "") << int{z->boards()[s]};
    out << "], \"points\": [";
    for (int p = 1; p <= 8; ++p) out << (p > 1 ? ", " : "") << z->point(p);
    out << "], \"reset_pending\": " << (z->resetPending() ? "true" : "false")
        << ", \"inhibited\": " << (z->inhibited() ? "true" : "false") << "}";
    sep = ", ";
  }
  out << "]";
  if (kmx != nullptr) {
    out << ", \"kmx\": {\"eeprom\": \"" << ToHex(kmx->eeprom())
        << "\", \"resets\": " << kmx->resets() << "}";
  }
  out << "}";
  return out.str();
}

}  // namespace veltra::sim
