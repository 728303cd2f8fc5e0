/*
 * Turns the command line into SimOptions, or into an exit code with a message. CLI11 fills local
 * variables, and validators refuse malformed controller and unit texts while it parses; the
 * accepted texts are then parsed again into their configs. Last come the checks that CLI11 is not
 * given: whether units fit the link, and whether the symlink and dump paths can be used.
 */
#include "sim/sim_options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>

namespace veltra::sim {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  // from_chars stops at the first character that does not fit, so the end must be compared too:
  // "12x" fails although 12 was read. It takes no leading blank or plus sign, and a number too
  // large for T is an error, such as 256 for a uint8_t.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// CODE[:bios] with a code 0..1023.
bool ParseController(const std::string& text, ControllerConfig& spec) {
  // Without a colon, substr(0, npos) is the whole text. With one, the rest must be exactly "bios",
  // so "5:" is refused.
  const size_t colon = text.find(':');
  spec.bios = colon != std::string::npos;
  return ParseNumber(text.substr(0, colon), spec.code) && spec.code < 1024 &&
         (!spec.bios || text.substr(colon + 1) == "bios");
}

// CODE:T1,T2,T3,T4 with a unit code 0..255 and four board types 0..7.
bool ParseZur(const std::string& text, ZurConfig& spec) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), spec.code)) return false;
  std::string rest = text.substr(colon + 1);
  for (size_t s = 0; s < 4; ++s) {
    const size_t comma = rest.find(',');
    // The first three types must be followed by a comma and the fourth must not, which makes it
    // exactly four. "3:1,2,0,7" gives unit 3 with boards 1, 2, 0 and 7; "3:1,2" fails at the
    // second type.
    if ((comma == std::string::npos) != (s == 3)) return false;
    unsigned type = 0;
    if (!ParseNumber(rest.substr(0, comma), type) || type > 7) return false;
    spec.boards[s] = static_cast<uint8_t>(type);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  return true;
}

template <typename Spec>
CLI::Validator SpecCheck(bool (*parse)(const std::string&, Spec&), const std::string& form) {
  // CLI11 takes an empty result as success and anything else as the error text. The Spec filled
  // here is thrown away, since a validator can only judge the text.
  return CLI::Validator(
      [parse, form](std::string& text) {
        Spec spec;
        return parse(text, spec) ? std::string() : "not " + form + ": " + text;
      },
      "");
}

}  // namespace

std::string SymlinkProblem(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the path itself and does not follow it, so a link whose target is gone
  // still counts as a link and may be replaced.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (!std::filesystem::exists(status) || std::filesystem::is_symlink(status)) return {};
  return path + " exists and is not a symbolic link; it is left alone";
}

std::string DumpProblem(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return path + " is a directory";
  // The dump is written beside its file and renamed over it: that is what must work.
  const std::string tmp = path + ".tmp";
  // Remembered so that the probe removes only a file it made itself.
  const bool existed = std::filesystem::exists(tmp, ec);
  // Append mode creates the file when it is absent but leaves the contents of an existing one
  // untouched.
  std::ofstream probe(tmp, std::ios::app);
  if (!probe) return "cannot write " + tmp + ": " + std::strerror(errno);
  probe.close();
  if (!existed) std::filesystem::remove(tmp, ec);
  return {};
}

ParsedOptions ParseSimOptions(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
  SimOptions o;
  std::string link = "rs";
  std::vector<std::string> controllers, zurs;
  CLI::App app{"Simulated K480 controllers, a KMX interface and ZUR units on a pseudo-terminal.",
               "k480sim"};
  app.add_option("--link", link, "rs: controllers straight on the line; qc5: behind a KMX")
      ->check(CLI::IsMember({"rs", "qc5"}))
      ->capture_default_str();
  app.add_option("--controller", controllers,
                 "a controller (code 0..1023; :bios starts it in its boot loader); "
                 "default: one with code 1")
      ->type_name("CODE[:bios]")
      ->check(SpecCheck(ParseController, "CODE[:bios]"));
  app.add_option("--zur", zurs,
                 "a ZUR unit (code 0..255) with the board types of its four slots; needs "
                 "--link qc5")
      ->type_name("CODE:T1,T2,T3,T4")
      ->check(SpecCheck(ParseZur, "CODE:T1,T2,T3,T4"));
  app.add_option("--symlink", o.symlink,
                 "make PATH a symbolic link to the terminal (only an absent path or a "
                 "symbolic link is replaced)")
      ->type_name("PATH");
  app.add_option("--baud", o.line.baud, "pace answers at B baud (10 bits a byte); 0: at once")
      ->type_name("B");
  app.add_option("--drop", o.line.drop, "chance that an answer is not sent")
      ->type_name("P")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--garble", o.line.garble, "chance that one byte of an answer is changed")
      ->type_name("P")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--seed", o.line.seed, "seed of the faults")
      ->type_name("S")
      ->capture_default_str();
  app.add_option("--dump", o.dump, "write the devices' state as JSON here on exit and on SIGUSR1")
      ->type_name("FILE");
  // The lower bound of 1 refuses a speed of 0.
  app.add_option("--speed", o.speed, "instructions per second of every controller's program")
      ->type_name("N")
      ->check(CLI::Range(uint32_t{1}, std::numeric_limits<uint32_t>::max()))
      ->capture_default_str();
  app.add_flag("--display", o.display, "print DISPLAY lines when a display changes");
  app.footer(
      "Prints \"PTY <slave path>\" first, then serves until SIGTERM or SIGINT; commands on "
      "stdin (help lists them).");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as an exception as well, one that carries the success code.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      out << app.help();
      return {std::nullopt, 0};
    }
    err << "k480sim: " << e.what() << "\nRun with --help for more information.\n";
    return {std::nullopt, 2};
  }
  o.link = link == "qc5" ? LinkKind::Qc5 : LinkKind::Rs;
  // The result can be ignored because SpecCheck has already accepted the same text with the same
  // function. emplace_back returns the new element, which is filled in place.
  for (const std::string& text : controllers) ParseController(text, o.controllers.emplace_back());
  if (o.controllers.empty()) o.controllers.push_back({1, false});
  for (const std::string& text : zurs) ParseZur(text, o.zurs.emplace_back());
  std::string problem;
  // The first problem found is the one reported, and later checks are then skipped. DumpProblem
  // comes last because it touches the disk, so a wrong link or symlink leaves no probe file
  // behind.
  if (!o.zurs.empty() && o.link != LinkKind::Qc5) problem = "--zur needs --link qc5";
  if (problem.empty() && !o.symlink.empty()) problem = SymlinkProblem(o.symlink);
  if (problem.empty() && !o.dump.empty()) problem = DumpProblem(o.dump);
  if (!problem.empty()) {
    err << "k480sim: " << problem << '\n';
    return {std::nullopt, 2};
  }
  return {std::move(o), 0};
}

}  // namespace veltra::sim
