#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// veltra-cli project new P.kvx [--force] | show P.kvx
// Returns the exit code: 0 done, 1 failed or not a project file (message on err), 2 usage
// error or a missing file; --json on show.
int runProjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
