/*
 * Parses one text line into a command, carries it out on the simulation and returns a one-line
 * reply. RunCommand splits the line into words and sends the single-controller verbs to
 * ControllerCommand before any number parsing, since their last word may be text. The other verbs
 * get their words parsed as numbers and go to FaultCommand or ZurCommand, or are handled in place.
 * Work on devices runs inside sim.Locked, and failures come back as replies starting with ERR.
 */
#include "sim/command_channel.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

#include "sim/interpreter.h"

namespace veltra::sim {
namespace {

// Decimal, or hexadecimal with a 0x prefix.
std::optional<long> Number(const std::string& word) {
  // A bare "0x" is too short to count as hexadecimal; it is read as decimal, stops at the x and is
  // refused below.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const char* first = word.data() + (hex ? 2 : 0);
  const char* last = word.data() + word.size();
  long value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
  // The whole word must be used up, so "12a" is refused, as is a value too large for long. A minus
  // sign is accepted, which is why callers check for negative values.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

std::optional<double> Probability(const std::string& word) {
  std::istringstream in(word);
  double p = 0;
  // eof() shows that nothing follows the number: "0.5" passes, "0.5x" does not.
  if (!(in >> p) || !in.eof() || p < 0 || p > 1) return std::nullopt;
  return p;
}

// The pieces join into one string without newlines, because a reply is a single line.
const char kHelp[] =
    "OK commands: set CODE BLOCK OFFSET BYTE... | get CODE BLOCK OFFSET COUNT | "
    "seteeprom CODE ADDR BYTE... | geteeprom CODE ADDR COUNT | faults DROP GARBLE | stats | "
    "answerfor BY CODE | stale 0|1 | "
    "zurset CODE POINT VALUE | zurget CODE | frames CODE | clock CODE [YYYY-MM-DDTHH:MM:SS] | "
    "mode CODE [firmware|bios] | display CODE | key CODE KEY | sensor CODE RAW | step CODE | "
    "dump | quit";

std::string DataLine(const Bytes& data) {
  std::string out = "DATA";
  // Room for a space, two hex digits and the terminating zero.
  char hex[4];
  for (uint8_t b : data) {
    std::snprintf(hex, sizeof hex, " %02x", b);
    out += hex;
  }
  return out;
}

// zurset CODE POINT VALUE changes an input point; zurget CODE lists the eight points.
CommandResult ZurCommand(Simulation& sim, bool set, const std::vector<long>& args) {
  if (args.size() != (set ? 3u : 1u)) return {"ERR wrong number of arguments"};
  return sim.Locked([&](Simulation::Devices& d) -> CommandResult {
    ZurUnit* z =
        args[0] >= 0 && args[0] <= 255 ? d.bus.FindZur(static_cast<uint8_t>(args[0])) : nullptr;
    if (z == nullptr) return {"ERR no zur " + std::to_string(args[0])};
    if (set) {
      const bool ok = args[2] >= 0 && args[2] <= 0xFFFF &&
                      z->SetInput(static_cast<int>(args[1]), static_cast<uint16_t>(args[2]));
      return {ok ? "OK" : "ERR not an input point"};
    }
    std::string line = "POINTS";
    // Points are numbered from 1, as in zurset.
    for (int p = 1; p <= 8; ++p) line += " " + std::to_string(z->point(p));
    return {line};
  });
}

std::string ProgramState(Controller& c) {
  return "PC " + std::to_string(c.interpreter().pc()) + " STATE " + std::to_string(c.state());
}

// What the running program shows and takes: its display, keys, sensor and single steps.
CommandResult ProgramCommand(Controller& c, const std::string& verb,
                             const std::optional<long>& value) {
  Library& library = c.interpreter().library();
  if (verb == "display") {
    const auto& lines = library.display().lines();
    return {"DISPLAY |" + Display::Readable(lines[0]) + "|" + Display::Readable(lines[1]) + "|"};
  }
  if (verb == "step") {
    // Carries out one step before replying, so the state shown is the one after it.
    c.interpreter().StepOnce();
    return {ProgramState(c)};
  }
  // Only key and sensor get this far, and both need a number; a missing or unreadable one arrives
  // here as nullopt.
  if (!value) return {"ERR usage: " + verb + (verb == "key" ? " CODE KEY" : " CODE RAW")};
  if (verb == "key") {
    if (*value < 0 || *value > 255) return {"ERR keys are 0..255"};
    return {library.keypad().Press(static_cast<uint8_t>(*value)) ? "OK" : "ERR keypad full"};
  }
  if (*value < 0 || *value > 2047) return {"ERR readings are 0..2047"};
  library.SetDisplaySensor(static_cast<uint16_t>(*value));
  return {"OK"};
}

// frames, clock, mode and the program commands: one controller's command-frame counters,
// clock, mode, display, keypad, sensor and steps.
CommandResult ControllerCommand(Simulation& sim, const std::vector<std::string>& words) {
  const std::string& verb = words[0];
  const bool bare = verb == "frames" || verb == "display" || verb == "step";
  const auto code = words.size() >= 2 ? Number(words[1]) : std::nullopt;
  // This only limits the word count. "key 1" passes and gets its usage message from
  // ProgramCommand, while "clock 1" and "mode 1" are valid queries.
  if (!code || words.size() > (bare ? 2u : 3u)) {
    return {"ERR usage: " + verb + " CODE" + (bare ? "" : " [VALUE]")};
  }
  return sim.Locked([&](Simulation::Devices& d) -> CommandResult {
    // Find follows an answerfor substitution, so while one is active the command reaches the
    // controller standing in for this code.
    Controller* c = *code >= 0 && *code < 1024 ? d.bus.Find(static_cast<uint16_t>(*code)) : nullptr;
    if (c == nullptr) return {"ERR no controller " + words[1]};
    if (verb == "display" || verb == "key" || verb == "sensor" || verb == "step") {
      return ProgramCommand(*c, verb, words.size() == 3 ? Number(words[2]) : std::nullopt);
    }
    if (verb == "frames") {
      std::string line = "FRAMES";
      // kCount closes the enum and is no kind itself, so a kind added before it is listed without
      // a change here.
      for (size_t k = 0; k < static_cast<size_t>(FrameKind::kCount); ++k) {
        const auto kind = static_cast<FrameKind>(k);
        line += std::string(" ") + FrameKindName(kind) + "=" + std::to_string(c->frames(kind));
      }
      return {line};
    }
    if (verb == "clock") {
      if (words.size() == 2) return {"CLOCK " + c->clock().Iso()};
      return {c->clock().SetIso(words[2]) ? "OK" : "ERR usage: clock CODE YYYY-MM-DDTHH:MM:SS"};
    }
    // Only mode is left at this point; without a third word it reports, with one it switches.
    if (words.size() == 2) return {std::string("MODE ") + (c->bios() ? "bios" : "firmware")};
    if (words[2] != "bios" && words[2] != "firmware") return {"ERR mode is firmware or bios"};
    // SetBios also stops the running program, even when the mode stays the same.
    c->SetBios(words[2] == "bios");
    return {"OK"};
  });
}

// "answerfor BY CODE": controller BY takes the frames for CODE (BY 0 ends it); "stale 1": the
// KMX echoes the previous transaction number.
CommandResult FaultCommand(Simulation& sim, bool stale, const std::vector<long>& args) {
  if (args.size() != (stale ? 1u : 2u)) return {"ERR usage: answerfor BY CODE | stale 0|1"};
  return sim.Locked([&](Simulation::Devices& d) -> CommandResult {
    if (stale) {
      if (d.kmx == nullptr) return {"ERR no KMX on an RS line"};
      d.kmx->SetStaleTransactions(args[0] != 0);
      return {"OK"};
    }
    if (args[0] < 0 || args[0] > 1023 || args[1] < 0 || args[1] > 1023) {
      return {"ERR codes are 0..1023"};
    }
    // The command names the substitute first, AnswerFor takes it second: "answerfor 5 3" makes
    // controller 5 take the frames for 3.
    d.bus.AnswerFor(static_cast<uint16_t>(args[1]), static_cast<uint16_t>(args[0]));
    return {"OK"};
  });
}

}  // namespace

CommandResult RunCommand(Simulation& sim, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // A blank line gives an empty reply, which means that nothing is to be printed.
  if (words.empty()) return {};
  const std::string& verb = words[0];
  if (verb == "frames" || verb == "clock" || verb == "mode" || verb == "display" || verb == "key" ||
      verb == "sensor" || verb == "step") {
    return ControllerCommand(sim, words);
  }
  std::vector<long> args;
  for (size_t i = 1; i < words.size(); ++i) {
    const auto n = Number(words[i]);
    // The words of faults may be fractions such as 0.25, which Number refuses; they are parsed
    // again as probabilities below, and the 0 stored here goes unused.
    if (!n && verb != "faults") return {"ERR not a number: " + words[i]};
    args.push_back(n.value_or(0));
  }
  const auto byteArgs = [&](size_t from, Bytes& out) {
    for (size_t i = from; i < args.size(); ++i) {
      if (args[i] < 0 || args[i] > 255) return false;
      out.push_back(static_cast<uint8_t>(args[i]));
    }
    return true;
  };

  if (verb == "quit") return {"OK", true};
  // Nothing is dumped here; the flag leaves that to the caller.
  if (verb == "dump") return {"", false, true};
  if (verb == "help") return {kHelp};
  if (verb == "stats") {
    return {"RX " + std::to_string(sim.line().BytesReceived()) + " TX " +
            std::to_string(sim.line().BytesSent())};
  }
  if (verb == "faults") {
    const auto drop = words.size() == 3 ? Probability(words[1]) : std::nullopt;
    const auto garble = words.size() == 3 ? Probability(words[2]) : std::nullopt;
    if (!drop || !garble) return {"ERR usage: faults DROP GARBLE (0..1)"};
    sim.line().SetFaults(*drop, *garble);
    return {"OK"};
  }
  if (verb == "answerfor" || verb == "stale") return FaultCommand(sim, verb == "stale", args);
  if (verb == "zurset" || verb == "zurget") return ZurCommand(sim, verb == "zurset", args);
  const bool memory = verb == "set" || verb == "get";
  const bool eeprom = verb == "seteeprom" || verb == "geteeprom";
  if (!memory && !eeprom) return {"ERR unknown command: " + verb};
  // For "set 1 7 0 1 2 3" the first three numbers are the address and the data starts at args[3].
  const size_t fixed = memory ? 3 : 2;  // CODE BLOCK OFFSET or CODE ADDR
  // Only set, get, seteeprom and geteeprom remain, so the first letter tells reading from writing.
  const bool reading = verb[0] == 'g';
  // A read takes exactly one more number, the count; a write needs at least one byte.
  if (args.size() < fixed + 1 || (reading && args.size() != fixed + 1)) {
    return {"ERR wrong number of arguments"};
  }
  Bytes data;
  if (!reading && !byteArgs(fixed, data)) return {"ERR bytes are 0..255"};
  return sim.Locked([&](Simulation::Devices& d) -> CommandResult {
    Controller* c = d.bus.Find(static_cast<uint16_t>(args[0]));
    if (c == nullptr) return {"ERR no controller " + std::to_string(args[0])};
    if (memory && (args[1] < 0 || args[1] > 255 || args[2] < 0 || args[2] > 0xFFFF)) {
      return {"ERR bad address"};
    }
    if (eeprom && (args[1] < 0 || args[1] > 0xFFFF)) return {"ERR bad address"};
    const auto block = static_cast<uint8_t>(memory ? args[1] : 0);
    // The last fixed argument is the address: args[2] with a block, args[1] for the EEPROM.
    const auto address = static_cast<uint16_t>(args[fixed - 1]);
    if (reading) {
      const long count = args[fixed];
      if (count < 0 || count > 4096) return {"ERR bad count"};
      const auto got = memory ? c->Read(block, address, static_cast<size_t>(count))
                              : c->ReadEeprom(address, static_cast<size_t>(count));
      return {got ? DataLine(*got) : "ERR out of range"};
    }
    // HostWrite rather than Write, so that setting the state byte commands the interpreter just as
    // a write over the line does.
    const bool ok = memory ? c->HostWrite(block, address, data) : c->WriteEeprom(address, data);
    return {ok ? "OK" : "ERR out of range"};
  });
}

}  // namespace veltra::sim
