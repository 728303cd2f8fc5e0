#pragma once

#include <iosfwd>
#include <string_view>

namespace veltra::cli {

// veltra-cli hands each command that talks to a line over to veltra-cli-bus: the same
// commands in a program that loads the bus library. veltra-cli itself is linked statically,
// so a compile, which a script or an editor waits for, starts without loading anything.

// Runs the command line argv in veltra-cli-bus (beside this program, or in ../libexec once
// installed). Returns only when it cannot, with the exit code, after saying why on err.
int RunInBusProgram(char** argv, std::ostream& err);

// The message of a command that cannot reach the bus library.
void SayBusLibraryUnavailable(std::ostream& err, std::string_view reason);

}  // namespace veltra::cli
