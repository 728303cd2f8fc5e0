#include <ostream>

#include "cli/console_link_ui.h"
#include "cli/link_commands.h"
#include "cli/link_options.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli scan --port N --link rs|qc5 [--from A --to B] [--settings S.ini]"
    " [--log FICHERO]\n";

}  // namespace

int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal) {
  LinkOptions options;
  if (const std::string problem = parseLinkOptions(
          args, {"--port", "--link", "--from", "--to", "--settings", "--log"}, {}, options);
      !problem.empty() || !options.positional.empty()) {
    err << "veltra-cli scan: " << (problem.empty() ? "sobra " + options.positional[0] : problem)
        << '\n'
        << kUsage;
    return 2;
  }
  ConsoleLink console(options, out, terminal);
  int exitCode = 0;
  if (!console.Open(options, err, kUsage, exitCode)) return exitCode;
  link::Comunicaciones& com = console.com();
  for (const char* name : {"--from", "--to"}) {
    const auto text = options.value(name);
    if (!text) continue;
    if (!optionNumber(*text, 0, 65535)) {
      err << name << " ha de ser un código de 0 a 65535\n" << kUsage;
      return 2;
    }
    (std::string(name) == "--from" ? com.ZurInicial : com.ZurFinal) = *text;
  }
  AbortOnInterrupt interrupt;
  link::ControllerLink engine(com, link::DriverQ5(), console.ui());
  engine.Scan();
  for (const link::TVLNEscuchado& r : com.ListaCodigos) out << link::TextoRegulador(r) << '\n';
  return com.ListaCodigos.empty() ? 1 : 0;
}

}  // namespace veltra::cli
