#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

#ifndef VELTRA_CLI_PATH
#define VELTRA_CLI_PATH "veltra-cli"
#endif

namespace veltra::testing {

// A program (veltra-cli unless another path is given) as a child, its standard output and
// error on pipes; the environment is the test's.
class ChildProgram : public ChildProcess {
 public:
  explicit ChildProgram(std::vector<std::string> args, const std::string& program = VELTRA_CLI_PATH)
      : ChildProcess(program, std::move(args), {}) {}
};

struct CliResult {
  int code = -1;
  std::string output, out, err;
};

inline CliResult VeltraCli(std::vector<std::string> args,
                           const std::string& program = VELTRA_CLI_PATH) {
  ChildProgram cli(std::move(args), program);
  const int code = cli.Wait();
  return {code, cli.output, cli.out, cli.err};
}

}  // namespace veltra::testing
