/*
 * Compiles a program and records it in one controller. The compile comes before any search, so a
 * source with errors ends the command before the controller's program is touched. The image goes
 * into the Comunicaciones object, where the engine finds it along with the code and the clock
 * option. Only when the search has found the controller does the recording start.
 */
#include <ostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/compile_command.h"
#include "cli/link_commands.h"
#include "cli/link_options.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"

namespace veltra::cli {

namespace {

class TransferCommand : public Command {
 public:
  TransferCommand()
      : Command("transfer", "compila un programa y lo graba en un regulador (su cargador)") {}

  void Define(CLI::App& app) override {
    SetUsage(app,
             "transfer FUENTE.bas [--project P.kvx] --port N --link rs|qc5 --code C\n"
             "           [--set-clock] [--settings S.ini] [--log FICHERO]");
    DefineSourceAndProject(app, source_, project_);
    options_.Define(app, true);
    app.add_flag("--set-clock", setClock_, "pone también en hora el regulador al acabar");
    app.footer(
        "Muestra el avance y una línea con el resultado; el registro de cada bloque va a --log.\n"
        "Durante la grabación el regulador está en su cargador (modo BIOS): si se interrumpe, "
        "sigue en él sin programa hasta que otra transferencia acabe.");
  }

  std::string Check() override {
    if (source_.empty()) return "falta el fichero fuente";
    return options_.Check();
  }

  int Run(Console& console) override {
    ConsoleLink link(options_, console, ProgresoVisible::Transferencia);
    int exitCode = kExitOk;
    if (!link.Open(exitCode)) return exitCode;
    link::Comunicaciones& com = link.com();

    // The "Compilador" pane is shown only when it tells why the compile failed.
    std::ostringstream pane;
    const CompileInputs inputs{source_, project_.empty() ? std::nullopt : std::optional(project_),
                               link.utiles().settingsFile().string()};
    // Fills com.Imagen, the image for the engine, and keeps the compiler's messages in pane. A
    // non-zero result becomes the command's exit code as it stands.
    const int compiled = compileSource(inputs, *com.Imagen, pane, console.err);
    // The log receives the messages whether or not the compile succeeded.
    if (std::ostream* log = link.log()) *log << pane.str();
    if (compiled != 0) {
      console.err << pane.str();
      return compiled;
    }

    AbortOnInterrupt interrupt;
    link::ControllerLink engine(com, link::DriverQ5(), link.ui());
    const uint16_t code = options_.codigo();
    // The search for the code, without touching the settings file.
    com.CodigoRegulador = code;
    // Both ends of the range are the same code, so --code 7 searches from "7" to "7" and
    // ListaCodigos can only tell whether that one answered.
    com.ZurInicial = com.ZurFinal = std::to_string(code);
    com.PonerEnHora = setClock_;
    engine.Scan();
    // Tested before the empty list, because an interrupted search may also have found nothing.
    // Recording has not begun, hence the reassuring message.
    if (link::FlagAbortar) {
      console.err << "Transferencia interrumpida antes de empezar: el regulador sigue como "
                     "estaba\n";
      return kExitFailed;
    }
    if (com.ListaCodigos.empty()) return kExitFailed;
    // Programado is the only result that counts as success.
    switch (engine.GrabarPrograma()) {
      case link::ResultadoTransferencia::Programado:
        return kExitOk;
      case link::ResultadoTransferencia::Abortada:
        console.err << "Transferencia interrumpida\n";
        // An interrupted recording leaves the controller in the same state as a failed one, so it
        // adds the recovery message too.
        [[fallthrough]];
      case link::ResultadoTransferencia::Fallida:
        console.err << "El regulador " << code
                    << " queda en su cargador (modo BIOS), sin programa: una nueva "
                       "transferencia lo recupera.\n";
        return kExitFailed;
      // Other results also fail, but without claiming that the controller is left in its loader.
      default:
        return kExitFailed;
    }
  }

 private:
  LinkOptions options_;
  std::string source_, project_;
  bool setClock_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeTransferCommand() {
  return std::make_unique<TransferCommand>();
}

int runTransferCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       bool terminal) {
  return RunCommand("transfer", args, out, err, terminal);
}

}  // namespace veltra::cli
