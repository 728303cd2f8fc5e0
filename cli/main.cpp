/*
 * Runs the arguments as a command on the standard streams, or hands those TalksToALine accepts to
 * RunInBusProgram when built with VELTRA_CLI_FRONT, and turns an escaped exception into exit code
 * 3.
 */
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/bus_program.h"
#include "cli/command_line.h"

int main(int argc, char** argv) {
  veltra::cli::Console console{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1,
                               isatty(STDERR_FILENO) == 1};
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef VELTRA_CLI_FRONT
    if (veltra::cli::TalksToALine(args)) return veltra::cli::RunInBusProgram(argv, std::cerr);
#endif
    return veltra::cli::RunCommandLine(args, console);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 3;
  }
}
