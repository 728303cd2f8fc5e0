#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace veltra::cli {

// veltra-cli watch --port N --link rs|qc5 --code C [--project P.kvx] [SOURCE.bas]
//                  [--seconds S] [--csv FILE] [--settings S.ini]
// Runs the monitor as "Animar" does and prints every tick: a refreshed table on a terminal,
// a line otherwise; --csv appends a row per tick. 0 ended (time up or Ctrl+C), 1 no
// controller, 2 usage.
int runWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool terminal);

// veltra-cli eeprom --port N --link rs|qc5 --code C [--settings S.ini]
// Prints EEPROM bytes 224 to 1023 as the viewer's 80 rows. 0 read, 1 no read answered, 2 usage.
int runEepromCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// veltra-cli control run|stop|reset|step|continue --port N --link rs|qc5 --code C
//                    [--break LINE... SOURCE.bas [--project P.kvx]] [--settings S.ini]
// Sets the breakpoints (the five slots, unused ones cleared), then sends the command.
// 0 sent, 1 the controller did not take it or the source did not compile, 2 usage.
int runControlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veltra::cli
