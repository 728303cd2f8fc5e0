#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace veltra::testing {

// What a veltra-cli command printed and the code it ended with.
struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
};

// Runs COMMAND (a run*Command function or a lambda of its shape) on ARGS in process.
template <typename Command>
CliRun RunCommand(Command command, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliRun r;
  r.code = command(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace veltra::testing
