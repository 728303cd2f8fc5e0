#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "cli/console_ui.h"
#include "cli/debug_commands.h"
#include "cli/debug_session.h"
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

constexpr const char* kUsage =
    "uso: veltra-cli watch --port N --link rs|qc5 --code C [--project P.kvx] [FUENTE.bas]\n"
    "                      [--seconds S] [--csv FICHERO] [--settings S.ini]\n";

// Ctrl+C and SIGTERM end the watch between ticks: the handler only writes to a pipe that
// the wait polls.
int gStopPipe[2] = {-1, -1};

void onStop(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(gStopPipe[1], &byte, 1);
}

class StopOnSignal {
 public:
  StopOnSignal() {
    if (pipe(gStopPipe) != 0) gStopPipe[0] = gStopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopOnSignal() {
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
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return true;
      pollfd fd{gStopPipe[0], POLLIN, 0};
      const int r = poll(&fd, gStopPipe[0] >= 0 ? 1 : 0, static_cast<int>(left.count()) + 1);
      if (r > 0) return false;
      if (r < 0 && errno != EINTR) return true;
    }
  }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

class TickPrinter {
 public:
  TickPrinter(std::ostream& out, bool terminal, const project::ProjectModel& model,
              std::vector<std::string> source)
      : out_(out), terminal_(terminal), model_(model), source_(std::move(source)) {}

  void Print(const debugger::PanelDepuracion& panel) {
    const std::string line = LineText(panel.LineaPc);
    if (!terminal_) {
      out_ << panel.Label4 << " | Estado: " << panel.LabelEstadoregulador
           << " | PC: " << panel.PcTexto << " | Línea: " << panel.LineaPc;
      if (!line.empty()) out_ << " (" << line << ")";
      out_ << " | Fecha: " << panel.LabelHora;
      for (const project::WatchRow* row : debugger::FilasVigiladas(model_)) {
        out_ << " | " << util::cp1252ToUtf8(row->nombre) << " = " << row->valor;
      }
      out_ << '\n' << std::flush;
      return;
    }
    out_ << "\x1b[H\x1b[2J";
    out_ << "Estado regulador: " << panel.LabelEstadoregulador << '\n'
         << "PC: " << panel.LabelPc << '\n'
         << "Línea " << panel.LineaPc << ": " << line << '\n'
         << "Fecha regulador: " << panel.LabelHora << '\n'
         << "Versión BIOS: " << panel.LabelVersBios
         << "   Versión BASIC: " << panel.LabelVersionbasic << '\n'
         << panel.Label4 << "\n\n";
    TextTable table({"Tipo", "Nombre", "Bloque", "Offset", "Valor"});
    for (const project::WatchRow* row : debugger::FilasVigiladas(model_)) {
      table.addRow(
          {row->tipo, util::cp1252ToUtf8(row->nombre), row->bloque, row->offset, row->valor});
    }
    if (!table.empty()) table.print(out_);
    out_ << std::flush;
  }

 private:
  std::string LineText(int linea) const {
    if (linea < 1 || linea > static_cast<int>(source_.size())) return {};
    return util::cp1252ToUtf8(
        std::string(util::trimBlanks(source_[static_cast<size_t>(linea - 1)])));
  }

  std::ostream& out_;
  bool terminal_;
  const project::ProjectModel& model_;
  std::vector<std::string> source_;
};

}  // namespace

int runWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    bool terminal) {
  LinkOptions options;
  const std::string problem = parseLinkOptions(
      args, {"--port", "--link", "--code", "--project", "--seconds", "--csv", "--settings"}, {},
      options);
  std::optional<int> seconds;
  if (const auto text = options.value("--seconds")) seconds = optionNumber(*text, 1, 1 << 24);
  if (!problem.empty() || options.positional.size() > 1 || (options.has("--seconds") && !seconds)) {
    err << "veltra-cli watch: "
        << (!problem.empty()                ? problem
            : options.positional.size() > 1 ? "sobra el argumento " + options.positional[1]
                                            : std::string("--seconds ha de ser un número"))
        << '\n'
        << kUsage;
    return 2;
  }
  DebugSession session(options, out, err);
  int exitCode = 0;
  if (!session.Open(options, err, kUsage, exitCode)) return exitCode;

  project::ProjectModel model;
  ConsoleUi projectUi(err, false);
  if (const auto project = options.value("--project")) {
    model.FicheroProyecto = std::filesystem::absolute(*project).string();
    if (!project::readProjectFile(model, projectUi, debugger::RestauradorWatch())) return 1;
  }
  // The source the program counter maps to: named, else the project's own.
  std::optional<std::string> source;
  if (!options.positional.empty()) {
    source = options.positional[0];
  } else if (!model.FicheroProyecto.empty() && std::filesystem::exists(model.companion(".bas"))) {
    source = model.companion(".bas").string();
  }
  std::vector<compiler::TCodigoFinal> lista;
  if (source) {
    const auto compiled =
        compileFinalList(*source, options.value("--project"), options.value("--settings"), err);
    if (!compiled) return 1;
    lista = *compiled;
  }
  session.estado.ListaFinal = &lista;

  std::unique_ptr<debugger::WatchCsv> csv;
  if (const auto file = options.value("--csv")) {
    csv = std::make_unique<debugger::WatchCsv>(*file, model);
    if (!csv->ok()) {
      err << "Error en Fichero: " << *file << '\n';
      return 1;
    }
  }

  // "Animar" needs the controller in the found list: a search for its code.
  link::Comunicaciones& com = session.console.com();
  com.ZurInicial = com.ZurFinal = std::to_string(session.estado.CodigoDepurador);
  link::ControllerLink engine(com, link::DriverQ5(), session.console.ui());
  engine.Scan();

  debugger::ExecutionControl control(session.estado, *session.calls, session.ui);
  debugger::Monitor monitor(
      session.estado, com, model, *session.calls, session.ui, control,
      [&engine](link::Trama& trama, uint8_t puerto) { return engine.EnviarTrama(trama, puerto); });
  monitor.CopiarZurs();
  monitor.BotonDepurarClick(true);
  if (!session.estado.animando) return 1;

  TickPrinter printer(out, terminal, model,
                      source ? sourceLines(*source) : std::vector<std::string>{});
  StopOnSignal stop;
  const auto start = std::chrono::steady_clock::now();
  const auto end = seconds ? start + std::chrono::seconds(*seconds)
                           : std::chrono::steady_clock::time_point::max();
  monitor.Arrancar();
  while (const auto after = session.ui.takeTick()) {
    const auto next = std::chrono::steady_clock::now() + *after;
    if (!stop.WaitUntil(std::min(next, end)) || next > end) break;
    monitor.Timer1Timer();
    printer.Print(session.estado.panel);
    if (csv) csv->Append(session.estado.panel);
  }
  monitor.BotonDepurarClick(false);
  return 0;
}

}  // namespace veltra::cli
