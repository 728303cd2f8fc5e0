/*
 * Searches a range of codes on the line and lists the controllers that answer. The range starts
 * from the settings file and is overridden by the options, all within the Comunicaciones object
 * that the engine also uses. The engine leaves its findings in ListaCodigos of that same object,
 * from which Run prints text or JSON. The exit code tells a script whether anything was found.
 */
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/link_commands.h"
#include "cli/link_options.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

class ScanCommand : public Command {
 public:
  ScanCommand() : Command("scan", "busca los reguladores que responden en la línea") {}

  void Define(CLI::App& app) override {
    SetUsage(app,
             "scan --port N --link rs|qc5 [--from A] [--to B] [--json]\n"
             "           [--settings S.ini] [--log FICHERO]");
    options_.Define(app, false);
    // The code is kept as text so that an empty string can mean "not given", leaving the settings
    // file's value in force.
    app.add_option("--from", from_,
                   "primer código buscado, 1 a 1023 (por omisión, PrimerRegulador del fichero "
                   "de ajustes: 1 en el que se distribuye)")
        ->option_text("A")
        ->check(NumberIn(1, 1023));
    app.add_option("--to", to_,
                   "último código buscado, 1 a 1023, no menor que --from (por omisión, "
                   "UltimoRegulador: 10 en el fichero que se distribuye)")
        ->option_text("B")
        ->check(NumberIn(1, 1023));
    app.add_flag("--json", json_, "la lista como un documento JSON");
  }

  std::string Check() override { return options_.Check(); }

  int Run(Console& console) override {
    ConsoleLink link(options_, console, ProgresoVisible::Busqueda);
    int exitCode = kExitOk;
    // The settings must be read before the overrides below; the other way round they would replace
    // what the user typed.
    if (!link.ReadSettings(exitCode)) return exitCode;
    link::Comunicaciones& com = link.com();
    if (!from_.empty()) com.ZurInicial = from_;
    if (!to_.empty()) com.ZurFinal = to_;
    const int32_t desde = util::intOr(com.ZurInicial, 0);
    const int32_t hasta = util::intOr(com.ZurFinal, 0);
    // The check is made on the merged range, since each option can be valid alone. With --from 20
    // and a last code of 10 in the settings, 20 > 10 ends in a usage error. Equal ends are allowed
    // and search a single code.
    if (desde > hasta) {
      return UsageError(console, name(),
                        "el primer código (" + std::to_string(desde) + ") pasa del último (" +
                            std::to_string(hasta) + ")");
    }
    if (!link.CheckPort(exitCode)) return exitCode;
    // Must be in place before Scan starts and stay until it ends, so that an interrupt stops the
    // search and FlagAbortar can be tested below.
    AbortOnInterrupt interrupt;
    link::ControllerLink engine(com, link::DriverQ5(), link.ui());
    engine.Scan();
    // The list is printed before the interruption is looked at, so what was found up to then still
    // reaches the output.
    if (json_) {
      Json found = Json::array();
      for (const link::TVLNEscuchado& r : com.ListaCodigos) {
        found.push_back({{"code", r.codigo}, {"mode", r.modoBios ? "bios" : "firmware"}});
      }
      PrintJson(console.out, {{"port", options_.puerto()},
                              {"link", options_.link},
                              {"from", desde},
                              {"to", hasta},
                              {"controllers", std::move(found)}});
    } else {
      for (const link::TVLNEscuchado& r : com.ListaCodigos) {
        console.out << link::TextoRegulador(r) << '\n';
      }
    }
    if (link::FlagAbortar) {
      console.err << "Búsqueda interrumpida\n";
      return kExitFailed;
    }
    // An empty list is a failure for the exit code, even though the JSON document has been printed
    // with an empty "controllers" array.
    return com.ListaCodigos.empty() ? kExitFailed : kExitOk;
  }

 private:
  LinkOptions options_;
  std::string from_, to_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeScanCommand() {
  return std::make_unique<ScanCommand>();
}

int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool terminal) {
  return RunCommand("scan", args, out, err, terminal);
}

}  // namespace veltra::cli
