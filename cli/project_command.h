#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// veltra-cli project new P.kvx [--force] | show P.kvx
// Returns the exit code: 0 done, 1 failed (message on err), 2 usage error.
int runProjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
