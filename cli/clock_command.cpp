#include <ostream>

#include "cli/console_link_ui.h"
#include "cli/link_commands.h"
#include "cli/link_options.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli clock --port N --link rs|qc5 --code C [--set] [--settings S.ini]\n";

}  // namespace

int runClockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  LinkOptions options;
  const std::string problem =
      parseLinkOptions(args, {"--port", "--link", "--code", "--settings"}, {"--set"}, options);
  const std::optional<int> code = controllerCode(options);
  if (!problem.empty() || !options.positional.empty() || !code) {
    err << "veltra-cli clock: "
        << (!problem.empty()              ? problem
            : !options.positional.empty() ? "sobra el argumento " + options.positional[0]
                                          : std::string("--code ha de ser un código de 1 a 1023"))
        << '\n'
        << kUsage;
    return 2;
  }
  ConsoleLink console(options, out, false);
  int exitCode = 0;
  if (!console.Open(options, err, kUsage, exitCode)) return exitCode;
  link::Comunicaciones& com = console.com();
  link::ControllerLink engine(com, link::DriverQ5(), console.ui());
  const auto codigo = static_cast<uint16_t>(*code);
  if (options.has("--set")) {
    // "&Poner en Hora" acts on the first controller found.
    com.ZurInicial = com.ZurFinal = std::to_string(codigo);
    engine.Scan();
    if (com.ListaCodigos.empty()) return 1;
    engine.PonerEnHora();
  }
  const std::optional<std::string> texto = engine.LeerReloj(codigo);
  if (!texto) {
    err << "El regulador " << codigo << " no ha dado su fecha y hora\n";
    return 1;
  }
  out << "Fecha regulador: " << *texto << '\n';
  return 0;
}

}  // namespace veltra::cli
