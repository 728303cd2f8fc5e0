#pragma once

#include <string>

#include "sim/simulation.h"

namespace veltra::sim {

struct CommandResult {
  std::string reply;  // one line, without newline; empty for none
  bool quit = false;
  bool dump = false;
};

// One line of the stdin command channel, e.g. "set 1 7 0 1 2 3", "get 1 7 0 4", "quit".
CommandResult RunCommand(Simulation& sim, const std::string& line);

}  // namespace veltra::sim
