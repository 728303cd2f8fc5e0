#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// veltra-cli compile SOURCE.bas [--project P.kvx] [--settings S.ini] [--image OUT.bin]
//                   [--memo OUT.txt] [--final OUT.txt] [--intermediate OUT.txt]
//                   [--parser OUT.txt]
// Prints the "Compilador" pane on out and modal messages on err. Returns the exit code:
// 0 compiled (summary written), 1 failed compile, 2 usage error, 3 the compile ended by an
// exception. The image file is written only for a compiled program.
int runCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
