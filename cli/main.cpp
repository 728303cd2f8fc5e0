#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/compile_command.h"
#include "cli/debug_commands.h"
#include "cli/link_commands.h"
#include "cli/project_command.h"

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli <orden> [argumentos]\n"
    "órdenes:\n"
    "  compile SOURCE.bas [--project P.kvx] [--settings S.ini] [--final F] [--intermediate I]\n"
    "          [--parser P] [--diagnostics gcc]\n"
    "                                compila un programa y muestra los mensajes del compilador\n"
    "  scan --port N --link rs|qc5 [--from A --to B] [--settings S.ini] [--log F]\n"
    "                                busca reguladores en la línea\n"
    "  transfer SOURCE.bas [--project P.kvx] --port N --link rs|qc5 --code C [--set-clock]\n"
    "          [--settings S.ini] [--log F]   compila y graba el programa en un regulador\n"
    "  clock --port N --link rs|qc5 --code C [--set] [--settings S.ini]\n"
    "                                muestra (o pone en hora) el reloj de un regulador\n"
    "  watch --port N --link rs|qc5 --code C [--project P.kvx] [FUENTE.bas] [--seconds S]\n"
    "          [--csv F]             muestra el estado, el PC y las variables vigiladas\n"
    "  eeprom --port N --link rs|qc5 --code C   muestra la EEPROM (bytes 224 a 1023)\n"
    "  control run|stop|reset|step|continue --port N --link rs|qc5 --code C\n"
    "          [--break LINEA... FUENTE.bas]   ordena al intérprete y pone puntos de parada\n"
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
    if (args[0] == "watch") {
      return veltra::cli::runWatchCommand(rest, std::cout, std::cerr, terminal);
    }
    if (args[0] == "eeprom") return veltra::cli::runEepromCommand(rest, std::cout, std::cerr);
    if (args[0] == "control") return veltra::cli::runControlCommand(rest, std::cout, std::cerr);
    std::cerr << "orden desconocida: " << args[0] << '\n' << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 3;
  }
}
