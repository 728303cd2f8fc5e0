#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// The commands that find, program and set controllers, as the tests run them: the
// arguments after the command's name. Exit codes as every command: 0 done, 1 not done,
// 2 usage error or a missing input file (see cli/command_line.h).

// veltra-cli scan --port N --link rs|qc5 [--from A] [--to B] [--json] [--settings S.ini]
//                 [--log FILE]: the controllers that answered; 1 when none did.
int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal);

// veltra-cli transfer SOURCE.bas [--project P.kvx] --port N --link rs|qc5 --code C
//                    [--set-clock] [--settings S.ini] [--log FILE]: compiles, finds the
// controller and programs it; 3 when the compile ended by an exception.
int runTransferCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       bool terminal);

// veltra-cli clock --port N --link rs|qc5 --code C [--set] [--json] [--settings S.ini]: the
// controller's clock, after setting it from the PC with --set.
int runClockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
