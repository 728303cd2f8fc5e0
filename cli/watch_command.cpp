/*
 * Samples a controller at the pace its monitor sets and prints each sample as a line, a redrawn
 * screen or a JSON object, optionally adding it to a CSV file. Run loads the project and compiles
 * the source first, then finds the controller and enters the loop. Each turn takes the pending
 * tick from the session's ui, waits, refreshes the readings, lets the monitor update the panel and
 * prints that panel. A signal or the time limit ends the loop between samples, after which
 * debugging is switched off.
 */
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <ostream>

#include "cli/commands.h"
#include "cli/console_ui.h"
#include "cli/debug_commands.h"
#include "cli/debug_session.h"
#include "cli/json_output.h"
#include "cli/text_table.h"
#include "debugger/execution_control.h"
#include "debugger/monitor.h"
#include "debugger/watch_csv.h"
#include "debugger/watch_list.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"
#include "project/project_file.h"
#include "util/ini_file.h"
#include "util/text_encoding.h"

namespace veltra::cli {

namespace {

// Ctrl+C and SIGTERM end the watch between ticks: the handler only writes to a pipe that
// the wait polls.
int gStopPipe[2] = {-1, -1};

// Calls only write, which is allowed in a signal handler. The byte's value is irrelevant, as
// WaitUntil looks only at whether the pipe is readable.
void onStop(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(gStopPipe[1], &byte, 1);
}

// Installs the handlers for as long as the object lives and then puts back the previous ones. The
// pipe is global because a handler gets no object, so only one instance may exist at a time.
class StopOnSignal {
 public:
  StopOnSignal() {
    // With no pipe, both ends are -1 and WaitUntil polls no descriptor, serving as a plain timed
    // wait.
    if (pipe(gStopPipe) != 0) gStopPipe[0] = gStopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopOnSignal() {
    // The old handlers return before the pipe is closed, so onStop cannot write to a descriptor
    // that is closed or already reused.
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    for (int& fd : gStopPipe) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

  // Waits until the deadline; false when a stop signal came first.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
    // A signal can interrupt poll, so the time left is worked out anew on each turn instead of
    // starting the full wait again.
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      pollfd fd{gStopPipe[0], POLLIN, 0};
      // The conversion to milliseconds drops the fraction: 12.7 ms left becomes 12, and the extra
      // one makes the wait 13 so that it does not end short. The limit of 0 descriptors applies
      // when there is no pipe.
      const int r = poll(&fd, gStopPipe[0] >= 0 ? 1 : 0, static_cast<int>(left.count()) + 1);
      // The byte is not read back, so a stop request stays visible to any later wait that polls.
      if (r > 0) return false;
      if (r < 0 && errno != EINTR) return true;
    }
  }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// A watched value for a script: a number, or null when it was not read or is none.
Json ValorJson(const std::string& texto) {
  // Each parse must use up the whole text. "12" is an integer; "12.5" stops at the point, fails
  // the first test and becomes a real; "?" and an empty text fail both and give null. An integer
  // too large for long also goes on to the second parse.
  long entero = 0;
  const char* fin = texto.data() + texto.size();
  if (auto [p, ec] = std::from_chars(texto.data(), fin, entero); ec == std::errc() && p == fin) {
    return entero;
  }
  double real = 0;
  if (auto [p, ec] = std::from_chars(texto.data(), fin, real); ec == std::errc() && p == fin) {
    return real;
  }
  return nullptr;
}

// Shows the panel in one of three forms. It keeps references to the console and the model, so both
// must outlive it; the source lines are its own.
class TickPrinter {
 public:
  TickPrinter(Console& console, bool json, const project::ProjectModel& model,
              std::vector<std::string> source)
      : console_(console), json_(json), model_(model), source_(std::move(source)) {}

  void Print(const debugger::PanelDepuracion& panel) {
    // Inside the class this name means the member below, which hides the free PrintJson used by
    // other commands.
    if (json_) return PrintJson(panel);
    // Without a reading of the state, LineaPc is not used at all: the line shows the unread mark
    // and its text stays blank. The date has its own test, as it can be missing independently.
    const bool leido = panel.EstadoLeido;
    const std::string linea = leido ? std::to_string(panel.LineaPc) : debugger::kNoLeido;
    const std::string texto = leido ? LineText(panel.LineaPc) : "";
    const std::string fecha = panel.FechaRegulador.empty() ? debugger::kNoLeido : panel.LabelHora;
    std::ostream& out = console_.out;
    if (!console_.outTerminal) {
      out << panel.Label4 << " | Estado: " << panel.LabelEstadoregulador
          << " | PC: " << panel.PcTexto << " | Línea: " << linea;
      if (!texto.empty()) out << " (" << texto << ")";
      out << " | Fecha: " << fecha;
      for (const project::WatchRow* row : debugger::FilasVigiladas(model_)) {
        out << " | " << row->nombre << " = " << row->valor;
      }
      // Flushed per sample so that a reader at the end of a pipe gets each line at once.
      out << '\n' << std::flush;
      return;
    }
    // Moves the cursor to the top left and clears the screen, so each sample replaces the one
    // before.
    out << "\x1b[H\x1b[2J";
    out << "Estado regulador: " << panel.LabelEstadoregulador << '\n'
        << "PC: " << panel.PcTexto << "   Línea " << linea << ": " << texto << '\n'
        << "Fecha regulador: " << fecha << '\n'
        << "Versión BIOS: " << panel.LabelVersBios
        << "   Versión BASIC: " << panel.LabelVersionbasic << '\n'
        << panel.Label4 << "\n\n";
    TextTable table({"Tipo", "Nombre", "Bloque", "Offset", "Valor"});
    for (const project::WatchRow* row : debugger::FilasVigiladas(model_)) {
      table.addRow({row->tipo, row->nombre, row->bloque, row->offset, row->valor});
    }
    if (!table.empty()) table.print(out);
    out << std::flush;
  }

 private:
  void PrintJson(const debugger::PanelDepuracion& panel) {
    const bool leido = panel.EstadoLeido;
    Json variables = Json::object();
    for (const project::WatchRow* row : debugger::FilasVigiladas(model_)) {
      // The name is the key, so two watched rows with the same name leave one entry, holding the
      // later value.
      variables[row->nombre] = ValorJson(row->valor);
    }
    // State, PC and line are null together when the state was not read, while the clock depends
    // only on its own text. A script thus never mistakes an old value for a new one.
    PrintJsonLine(
        console_.out,
        {{"time", debugger::MarcaHoraPc()},
         {"state", leido ? Json(panel.LabelEstadoregulador) : Json(nullptr)},
         {"pc", leido ? ValorJson(panel.PcTexto) : Json(nullptr)},
         {"line", leido ? Json(panel.LineaPc) : Json(nullptr)},
         {"clock", panel.FechaRegulador.empty() ? Json(nullptr) : Json(panel.FechaRegulador)},
         {"variables", std::move(variables)}});
  }

  std::string LineText(int linea) const {
    if (linea < 1 || linea > static_cast<int>(source_.size())) return {};
    return std::string(util::trimBlanks(source_[static_cast<size_t>(linea - 1)]));
  }

  Console& console_;
  bool json_;
  const project::ProjectModel& model_;
  std::vector<std::string> source_;
};

class WatchCommand : public Command {
 public:
  WatchCommand()
      : Command("watch",
                "vigila un regulador: estado, PC, línea del programa y variables del proyecto") {}

  void Define(CLI::App& app) override {
    SetUsage(app,
             "watch --port N --link rs|qc5 --code C [--project P.kvx] [FUENTE.bas]\n"
             "           [--seconds S] [--csv FICHERO] [--json] [--settings S.ini]\n"
             "           [--log FICHERO]");
    options_.Define(app, true);
    app.add_option("FUENTE.bas", source_,
                   "el programa del regulador, para dar la línea de su PC (por omisión, el .bas "
                   "del proyecto)")
        ->check(ExistingFile());
    app.add_option("--project", project_, "el proyecto cuya lista de depuración se vigila")
        ->option_text("P.kvx")
        ->check(ExistingFile());
    // The upper bound is 16777216 seconds, about 194 days, which fits the conversion with
    // std::stol in Run.
    app.add_option("--seconds", seconds_, "acaba a los S segundos (por omisión, con Ctrl+C)")
        ->option_text("S")
        ->check(NumberIn(1, 1 << 24));
    app.add_option("--csv", csv_,
                   "añade una línea por muestra a este fichero CSV (lo que no se pudo leer, "
                   "vacío)")
        ->option_text("FICHERO");
    app.add_flag("--json", json_,
                 "un objeto JSON por muestra y línea (lo que no se pudo leer, null)");
    app.footer(
        "Cada muestra se toma tras leer el regulador; lo que no se pudo leer se muestra como "
        "\"?\". En un terminal la pantalla se refresca; si no, una línea por muestra.");
  }

  std::string Check() override { return options_.Check(); }

  int Run(Console& console) override {
    DebugSession session(options_, console);
    int exitCode = kExitOk;
    if (!session.Open(exitCode)) return exitCode;

    project::ProjectModel model;
    ConsoleUi projectUi(console.err, false);
    std::vector<std::string> omitidas;
    if (!project_.empty()) {
      // FicheroProyecto is set only when a project was named, so the test for the companion source
      // below also tells whether there is a project.
      model.FicheroProyecto = std::filesystem::absolute(project_).string();
      if (!project::readProjectFile(model, projectUi, debugger::RestauradorWatch(omitidas))) {
        return kExitFailed;
      }
    }
    // Variables left out while reading the project are reported, but do not stop the watch.
    for (const std::string& nombre : omitidas) {
      console.err << "No se vigila " << nombre
                  << ": no está en las tablas de variables del proyecto (una variable DIM del "
                     "programa no tiene dirección fija)\n";
    }
    // The source the program counter maps to: named, else the project's own.
    std::string source = source_;
    // A source named on the command line wins over the project's .bas. If neither is there, the
    // watch still runs, without program text.
    if (source.empty() && !model.FicheroProyecto.empty() &&
        std::filesystem::exists(model.companion(".bas"))) {
      source = model.companion(".bas").string();
    }
    std::vector<compiler::TCodigoFinal> lista;
    if (!source.empty()) {
      const auto compiled =
          compileFinalList(source, project_.empty() ? std::nullopt : std::optional(project_),
                           options_.settingsFile(), console.err);
      if (!compiled) return kExitFailed;
      lista = *compiled;
    }
    // The session keeps a pointer to this local list, so it must not go away while the monitor
    // runs. With no source it is valid but empty.
    session.estado.ListaFinal = &lista;

    std::unique_ptr<debugger::WatchCsv> csv;
    // Opened before the controller is searched for, so a path that cannot be written fails early.
    if (!csv_.empty()) {
      csv = std::make_unique<debugger::WatchCsv>(csv_, model);
      if (!csv->ok()) {
        console.err << "Error en Fichero: " << csv_ << '\n';
        return kExitFailed;
      }
    }

    if (!session.Encontrar(console)) return kExitFailed;
    link::Comunicaciones& com = session.console.com();
    link::ControllerLink engine(com, link::DriverQ5(), session.console.ui());
    debugger::ExecutionControl control(session.estado, session.calls, session.ui);
    // The callback holds engine by reference; engine is declared earlier and so outlives the
    // monitor.
    debugger::Monitor monitor(session.estado, com, model, session.calls, session.ui, control,
                              [&engine](link::Trama& trama, uint8_t puerto) {
                                return engine.EnviarTrama(trama, puerto);
                              });
    monitor.CopiarZurs();
    monitor.BotonDepurarClick(true);
    // The click does not return a result; animando tells whether debugging really started.
    if (!session.estado.animando) return kExitFailed;

    TickPrinter printer(console, json_, model,
                        source.empty() ? std::vector<std::string>{} : sourceLines(source));
    StopOnSignal stop;
    const auto start = std::chrono::steady_clock::now();
    // Without --seconds the end is the largest time point, so the tick's own time always decides
    // the wait.
    const auto end = seconds_.empty() ? std::chrono::steady_clock::time_point::max()
                                      : start + std::chrono::seconds(std::stol(seconds_));
    int muestras = 0;
    bool algunaLeida = false;
    // Must precede the loop, which ends as soon as takeTick has nothing pending.
    monitor.Arrancar();
    while (const auto after = session.ui.takeTick()) {
      const auto next = std::chrono::steady_clock::now() + *after;
      // With --seconds 5 and the next tick due at 5.2 s, the wait lasts until 5 s and the loop
      // ends without that sample. A tick due exactly at the end is still taken.
      if (!stop.WaitUntil(std::min(next, end)) || next > end) break;
      // The sample is taken from what was just read, never from what nothing has read yet.
      session.calls.Refrescar();
      monitor.Timer1Timer();
      ++muestras;
      algunaLeida = algunaLeida || session.estado.panel.EstadoLeido;
      printer.Print(session.estado.panel);
      if (csv) csv->Append(session.estado.panel);
    }
    // Reached after a signal as well as after the time limit, so debugging is switched off in both
    // cases.
    monitor.BotonDepurarClick(false);
    // Fails only if samples were taken and none had the state. Being stopped before the first
    // sample counts as success.
    if (muestras > 0 && !algunaLeida) {
      console.err << "El regulador " << session.estado.CodigoDepurador << " no ha dado su estado\n";
      return kExitFailed;
    }
    return kExitOk;
  }

 private:
  LinkOptions options_;
  std::string source_, project_, seconds_, csv_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeWatchCommand() {
  return std::make_unique<WatchCommand>();
}

int runWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool terminal) {
  return RunCommand("watch", args, out, err, terminal);
}

}  // namespace veltra::cli
