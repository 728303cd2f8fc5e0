#pragma once

#include <memory>
#include <vector>

#include "cli/command_line.h"

namespace veltra::cli {

// The commands of veltra-cli, in the order --help lists them.
std::unique_ptr<Command> MakeCompileCommand();
std::unique_ptr<Command> MakeProjectCommand();
std::unique_ptr<Command> MakeScanCommand();
std::unique_ptr<Command> MakeTransferCommand();
std::unique_ptr<Command> MakeClockCommand();
std::unique_ptr<Command> MakeWatchCommand();
std::unique_ptr<Command> MakeEepromCommand();
std::unique_ptr<Command> MakeControlCommand();

std::vector<std::unique_ptr<Command>> AllCommands();

}  // namespace veltra::cli
