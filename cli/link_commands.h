#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// veltra-cli scan --port N --link rs|qc5 [--from A --to B] [--settings S.ini] [--log FILE]
// Lists the controllers that answered; 0 when at least one did, 1 when none, 2 usage.
int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal);

// veltra-cli transfer SOURCE.bas [--project P.kvx] --port N --link rs|qc5 --code C
//                    [--set-clock] [--settings S.ini] [--log FILE]
// Compiles, finds the controller and programs it. 0 programmed; 1 failed compile, no
// controller, failed or interrupted transfer; 2 usage; 3 the compile ended by an exception.
int runTransferCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       bool terminal);

// veltra-cli clock --port N --link rs|qc5 --code C [--set] [--settings S.ini]
// Prints the controller's clock; --set first sets it from the PC clock. 0 done, 1 no answer,
// 2 usage.
int runClockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
