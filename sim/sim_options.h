#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "sim/interpreter.h"
#include "sim/pty_server.h"
#include "sim/simulation.h"

namespace veltra::sim {

// What k480sim is told on its command line.
struct SimOptions {
  LinkKind link = LinkKind::Rs;
  std::vector<ControllerConfig> controllers;
  std::vector<ZurConfig> zurs;
  std::string symlink;
  std::string dump;
  LineOptions line;
  uint32_t speed = Interpreter::kDefaultSpeed;
  bool display = false;
};

// The options, or the exit code to end with: 0 after --help (printed on out), 2 after a
// usage error (told on err). The --symlink and --dump paths are checked here too, so that a
// path the simulator could not use, or a file it would replace, ends it before it starts.
struct ParsedOptions {
  std::optional<SimOptions> options;
  int exitCode = 0;
};
ParsedOptions ParseSimOptions(int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err);

// Empty when PATH may become the link to the terminal: it does not exist or it is a
// symbolic link. Anything else is somebody's file and is left alone.
std::string SymlinkProblem(const std::string& path);

// Empty when the dump can be written at PATH (through PATH.tmp and a rename).
std::string DumpProblem(const std::string& path);

}  // namespace veltra::sim
