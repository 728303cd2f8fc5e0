/*
 * Turns the state of the simulated bus into one line of JSON. DumpJson walks the controllers and
 * ZUR units and builds an object for each, with the interpreter's and library's state inside that
 * of its controller. Memory goes out as hex through ToHex and texts through Display::Readable,
 * which makes valid UTF-8 of the display's single-byte codes. Keys keep the order in which they
 * are written here.
 */
#include "sim/json_dump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "sim/interpreter.h"

namespace veltra::sim {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kInterpreterBlock = 7;

// The controller's texts: the degree sign as "°", other non-ASCII as "?".
template <typename List>
Json Texts(const List& texts) {
  Json out = Json::array();
  for (const auto& t : texts) out.push_back(Display::Readable(t));
  return out;
}

Json ControllerJson(Controller& c) {
  c.Settle();
  Json blocks = Json::object();
  // Blocks that hold only zeros are left out, except the interpreter's block 7.
  for (int b = 0; b < Controller::kBlocks; ++b) {
    const auto& data = c.block(b);
    const bool empty = std::all_of(data.begin(), data.end(), [](uint8_t v) { return v == 0; });
    // Keys are block numbers in decimal. A reader has to take a missing block as all zeros.
    if (!empty || b == kInterpreterBlock) blocks[std::to_string(b)] = ToHex(data);
  }
  Json frames = Json::object();
  // kCount marks the end of the kinds, so each kind before it gets an entry, under its name.
  for (size_t k = 0; k < static_cast<size_t>(FrameKind::kCount); ++k) {
    const auto kind = static_cast<FrameKind>(k);
    frames[FrameKindName(kind)] = c.frames(kind);
  }
  Interpreter& program = c.interpreter();
  Library& library = program.library();
  return Json{{"code", c.code()},
              {"mode", c.bios() ? "bios" : "firmware"},
              {"state", c.state()},
              {"flash_start", Controller::kProgramStart},
              {"flash_end", Controller::kProgramEnd},
              {"flash", ToHex(c.programArea())},
              {"eeprom", ToHex(c.eeprom())},
              {"blocks", std::move(blocks)},
              {"clock", c.clock().Iso()},
              {"frames", std::move(frames)},
              {"pc", program.pc()},
              {"executed", program.executed()},
              {"display", Texts(library.display().lines())},
              {"sms", Texts(library.messages())},
              {"history", Texts(library.history())},
              {"beeps", library.beeps()}};
}

Json ZurJson(const ZurUnit& z) {
  Json points = Json::array();
  // Points count from 1, so point 1 is at index 0 of the array.
  for (int p = 1; p <= 8; ++p) points.push_back(z.point(p));
  return Json{{"code", z.code()},
              {"boards", z.boards()},
              {"points", std::move(points)},
              {"reset_pending", z.resetPending()},
              {"inhibited", z.inhibited()}};
}

}  // namespace

std::string ToHex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, two digits for each byte: 0xDF becomes "df".
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string DumpJson(Bus& bus, KmxInterface* kmx) {
  Json controllers = Json::array();
  for (const auto& c : bus.controllers()) controllers.push_back(ControllerJson(*c));
  Json zurs = Json::array();
  for (const auto& z : bus.zurs()) zurs.push_back(ZurJson(*z));
  Json dump{{"controllers", std::move(controllers)}, {"zurs", std::move(zurs)}};
  if (kmx != nullptr)
    dump["kmx"] = Json{{"eeprom", ToHex(kmx->eeprom())}, {"resets", kmx->resets()}};
  // One line: the command channel answers with it.
  return dump.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace veltra::sim
