#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// The debugger's commands, as the tests run them: the arguments after the command's name.
// Exit codes as every command: 0 done, 1 not done, 2 usage error or a missing input file.

// veltra-cli watch --port N --link rs|qc5 --code C [--project P.kvx] [SOURCE.bas]
//                  [--seconds S] [--csv FILE] [--json] [--settings S.ini]: samples the
// controller as "Animar" does, reading it before every sample; 1 when it is not there or
// never gave its state.
int runWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool terminal);

// veltra-cli eeprom --port N --link rs|qc5 --code C [--json] [--settings S.ini]: EEPROM bytes
// 224 to 1023 by rows labelled with their address; 1 when a row could not be read.
int runEepromCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// veltra-cli control [run|stop|reset|step|continue] --port N --link rs|qc5 --code C
//                    [--break LINE... SOURCE.bas [--project P.kvx] | --clear-breaks]: sets or
// clears the breakpoints, sends the command and reads the state back; 1 when the command did
// not take or more than five breakpoints were asked for.
int runControlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
