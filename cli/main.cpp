#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/compile_command.h"
#include "cli/link_commands.h"
#include "cli/project_command.h"

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli <orden> [argumentos]\n"
    "órdenes:\n"
    "  compile SOURCE.bas [--project P.kvx] [--settings S.ini] [--final F] [--intermediate I]\n"
    "          [--parser P]          compila un programa y muestra los mensajes del compilador\n"
    "  scan --port N --link rs|qc5 [--from A --to B] [--settings S.ini] [--log F]\n"
    "                                busca reguladores en la línea\n"
    "  transfer SOURCE.bas [--project P.kvx] --port N --link rs|qc5 --code C [--set-clock]\n"
    "          [--settings S.ini] [--log F]   compila y graba el programa en un regulador\n"
    "  clock --port N --link rs|qc5 --code C [--set] [--settings S.ini]\n"
    "                                muestra (o pone en hora) el reloj de un regulador\n"
    "  project new P.kvx [--force]   crea un proyecto con sus ficheros .bas y .txt\n"
    "  project show P.kvx            muestra las declaraciones de un proyecto\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? std::cerr : std::cout) << kUsage;
    return args.empty() ? 2 : 0;
  }
  try {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "compile") return veltra::cli::runCompileCommand(rest, std::cout, std::cerr);
    if (args[0] == "project") return veltra::cli::runProjectCommand(rest, std::cout, std::cerr);
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    if (args[0] == "scan") return veltra::cli::runScanCommand(rest, std::cout, std::cerr, terminal);
    if (args[0] == "transfer") {
      return veltra::cli::runTransferCommand(rest, std::cout, std::cerr, terminal);
    }
    if (args[0] == "clock") return veltra::cli::runClockCommand(rest, std::cout, std::cerr);
    std::cerr << "orden desconocida: " << args[0] << '\n' << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 3;
  }
}
