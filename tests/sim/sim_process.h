#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/host_port.h"

#ifndef K480SIM_PATH
#define K480SIM_PATH "k480sim"
#endif

namespace veltra::testing {

// k480sim (the built one unless another path is given) as a child process with its stdin
// and stdout on pipes.
class SimProcess : public ChildProcess {
 public:
  explicit SimProcess(std::vector<std::string> args, const char* path = K480SIM_PATH)
      : ChildProcess(path, std::move(args), {.input = true, .error = false}) {}
};

// k480sim serving host port `port`: started once its first line named its pseudo-terminal,
// which the port is then mapped to.
class SimOnPort : public SimProcess {
 public:
  SimOnPort(int port, std::vector<std::string> args, const char* path = K480SIM_PATH)
      : SimProcess(std::move(args), path), first_(Line()) {
    if (started()) MapHostPort(port, pty());
  }
  bool started() const { return first_.rfind("PTY ", 0) == 0; }
  std::string pty() const { return first_.substr(4); }
  const std::string& first() const { return first_; }

 private:
  std::string first_;
};

}  // namespace veltra::testing
