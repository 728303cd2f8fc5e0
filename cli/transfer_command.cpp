#include <ostream>

#include "cli/compile_command.h"
#include "cli/console_link_ui.h"
#include "cli/link_commands.h"
#include "cli/link_options.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli transfer SOURCE.bas [--project P.kvx] --port N --link rs|qc5 --code C\n"
    "                         [--set-clock] [--settings S.ini] [--log FICHERO]\n";

}  // namespace

int runTransferCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       bool terminal) {
  LinkOptions options;
  const std::string problem =
      parseLinkOptions(args, {"--project", "--port", "--link", "--code", "--settings", "--log"},
                       {"--set-clock"}, options);
  if (!problem.empty() || options.positional.size() != 1) {
    err << "veltra-cli transfer: "
        << (!problem.empty()             ? problem
            : options.positional.empty() ? std::string("falta el fichero fuente")
                                         : "sobra el argumento " + options.positional[1])
        << '\n'
        << kUsage;
    return 2;
  }
  const std::optional<int> code = controllerCode(options);
  if (!code) {
    err << "veltra-cli transfer: --code ha de ser un código de 1 a 1023\n" << kUsage;
    return 2;
  }
  ConsoleLink console(options, out, terminal);
  int exitCode = 0;
  if (!console.Open(options, err, kUsage, exitCode)) return exitCode;
  link::Comunicaciones& com = console.com();

  // Compiled with the same settings file the link reads.
  const CompileInputs inputs{options.positional[0], options.value("--project"),
                             console.utiles().settingsFile().string()};
  if (const int compiled = compileSource(inputs, *com.Imagen, out, err); compiled != 0) {
    return compiled;
  }

  AbortOnInterrupt interrupt;
  link::ControllerLink engine(com, link::DriverQ5(), console.ui());
  // The search for the code, without touching the settings file.
  com.CodigoRegulador = static_cast<uint16_t>(*code);
  com.ZurInicial = com.ZurFinal = std::to_string(*code);
  com.PonerEnHora = options.has("--set-clock");
  engine.Scan();
  if (link::FlagAbortar) {
    err << "Transferencia interrumpida\n";
    return 1;
  }
  if (com.ListaCodigos.empty()) return 1;
  switch (engine.GrabarPrograma()) {
    case link::ResultadoTransferencia::Programado:
      return 0;
    case link::ResultadoTransferencia::Abortada:
      err << "Transferencia interrumpida\n";
      return 1;
    default:
      return 1;
  }
}

}  // namespace veltra::cli
