/*
 * Sends an order to the program of a controller, sets or clears its breakpoints, and reads back
 * whether the order took effect. Check sorts the mixed arguments into lines, an order and a
 * source, and Run relies on that result. Run compiles the source if there is one, finds the
 * controller, reads its state as a baseline, uploads the breakpoints and then gives the order. It
 * polls the state until Surtido accepts it against the baseline or the time runs out, so the
 * baseline must be read before anything is changed.
 */
#include <algorithm>
#include <array>
#include <chrono>
#include <ostream>
#include <set>
#include <thread>

#include "cli/commands.h"
#include "cli/debug_commands.h"
#include "cli/debug_session.h"
#include "debugger/execution_control.h"
#include "link/memory_map.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

using namespace std::chrono_literals;

// Matched exactly, including case: Check takes "Run" for a source file, not an order.
constexpr std::array<const char*, 5> kOrdenes = {"run", "stop", "reset", "step", "continue"};

// How long the controller gets to show the state a command leads to, and how often it is
// asked meanwhile.
constexpr auto kPlazoEstado = 1500ms;
// With 50 ms between reads, 1500 ms allows about 30 of them, fewer when the answers are slow.
constexpr auto kIntervaloEstado = 50ms;
// Applies to the first reading only; the one after the order is repeated until its deadline.
constexpr int kIntentosLectura = 3;

// One reading of the controller: state 0 is stopped and 1 is running, as Surtido uses them, and pc
// is the program counter.
struct EstadoRegulador {
  uint8_t estado = 0;
  uint32_t pc = 0;
};

// Whether the state read back shows that the command took. A program that ran and stopped
// again (a breakpoint, its end) shows STOP with another program counter.
bool Surtido(const std::string& orden, const EstadoRegulador& antes, const EstadoRegulador& ahora) {
  // A step from PC 12 that reads back state 0 and PC 13 took effect; with PC still 12 it did not.
  // For stop the state alone decides, so stopping a stopped program succeeds.
  const bool movido = ahora.pc != antes.pc;
  if (orden == "stop") return ahora.estado == 0;
  if (orden == "step") return ahora.estado == 0 && movido;
  return ahora.estado == 1 || (ahora.estado == 0 && movido);
}

class ControlCommand : public Command {
 public:
  ControlCommand()
      : Command("control", "ordena al programa de un regulador: run, stop, reset, step, continue") {
  }

  void Define(CLI::App& app) override {
    SetUsage(app,
             "control [run|stop|reset|step|continue] --port N --link rs|qc5 --code C\n"
             "           [--break LINEA... FUENTE.bas [--project P.kvx] | --clear-breaks]\n"
             "           [--settings S.ini] [--log FICHERO]");
    app.add_option("ORDEN", args_, "la orden y, con --break, el programa FUENTE.bas");
    options_.Define(app, true);
    app.add_option("--break", breaks_,
                   "pone puntos de parada (hasta 5) en esas líneas de FUENTE.bas y quita los "
                   "demás")
        ->option_text("LINEA...");
    app.add_flag("--clear-breaks", clear_, "quita los cinco puntos de parada");
    app.add_option("--project", project_, "el proyecto con el que se compila FUENTE.bas")
        ->option_text("P.kvx")
        ->check(ExistingFile());
    app.footer(
        "Órdenes:\n"
        "  run       sigue desde la instrucción del PC, también desde un punto de parada;\n"
        "            con el modo paso a paso puesto ejecuta una sola instrucción\n"
        "  continue  quita el modo paso a paso y sigue: corre hasta el próximo punto de\n"
        "            parada\n"
        "  step      pone el modo paso a paso y ejecuta una sola instrucción\n"
        "  stop      para el programa\n"
        "  reset     vuelve a leer el programa y lo arranca desde su primera instrucción\n"
        "Tras la orden se lee el estado del regulador: una línea lo dice; si la orden no ha "
        "surtido efecto (regulador en su cargador, programa borrado o dañado) acaba con 1.");
  }

  std::string Check() override {
    // --break takes every value after it: the numbers are lines, the rest is positional.
    lines_.clear();
    // In "--break 10 20 prog.bas run" CLI11 gives all four values to --break. The loop takes 10
    // and 20 as lines and adds "prog.bas" and "run" to the positional arguments.
    std::vector<std::string> rest = args_;
    for (const std::string& value : breaks_) {
      const std::optional<int32_t> line = util::parseStrictInt(value);
      // Lines count from 1, so 0 is refused here instead of being taken for a file name.
      if (line && *line >= 1) {
        lines_.push_back(*line);
      } else if (line) {
        return "--break: " + value + " no es un número de línea";
      } else {
        rest.push_back(value);
      }
    }
    orden_.clear();
    source_.clear();
    for (const std::string& arg : rest) {
      const bool esOrden = std::find(kOrdenes.begin(), kOrdenes.end(), arg) != kOrdenes.end();
      std::string& slot = esOrden ? orden_ : source_;
      // There is one place for an order and one for a source, so "run stop" is refused with "sobra
      // el argumento stop".
      if (!slot.empty()) return "sobra el argumento " + arg;
      slot = arg;
    }
    const bool breaks = !breaks_.empty();
    if (breaks && clear_) return "--break y --clear-breaks no van juntas";
    if (orden_.empty() && !breaks && !clear_) {
      // An unknown word was put in source_ above, so "foo" alone is reported as an unknown order,
      // while "run foo" gets past this and is refused below as an extra argument.
      return rest.empty() ? "falta la orden: run, stop, reset, step o continue"
                          : "orden desconocida " + rest.front();
    }
    if (breaks && lines_.empty()) return "--break necesita números de línea";
    if (breaks && source_.empty()) return "--break necesita el fichero fuente";
    if (!breaks && !source_.empty()) return "sobra el argumento " + source_;
    // Checked here because the positional arguments mix orders and files, so an ExistingFile
    // validator on them would reject "run".
    if (!source_.empty() && !std::filesystem::is_regular_file(source_)) {
      return "no se ha encontrado el fichero " + source_;
    }
    return options_.Check();
  }

  int Run(Console& console) override {
    // The limit counts different lines: "10 10 20" uses two breakpoints. It is tested before the
    // session opens, so too many lines change nothing.
    const std::set<int> distintas(lines_.begin(), lines_.end());
    if (distintas.size() > static_cast<size_t>(debugger::ExecutionControl::kMaxPuntosParada)) {
      console.err << "El número máximo de puntos de parada es de 5\n";
      return kExitFailed;
    }
    DebugSession session(options_, console);
    int exitCode = kExitOk;
    if (!session.Open(exitCode)) return exitCode;
    std::vector<compiler::TCodigoFinal> lista;
    std::vector<std::string> texto;
    if (!source_.empty()) {
      // Compiling comes before any breakpoint is touched, so a bad source or line number leaves
      // those of the controller as they were.
      const auto compiled =
          compileFinalList(source_, project_.empty() ? std::nullopt : std::optional(project_),
                           options_.settingsFile(), console.err);
      if (!compiled) return kExitFailed;
      lista = *compiled;
      texto = sourceLines(source_);
      for (int line : distintas) {
        // A source of 40 lines accepts 1 to 40. This check also keeps the index line - 1 within
        // texto when the breakpoints are set below.
        if (line > static_cast<int>(texto.size())) {
          console.err << "La línea " << line << " no está en " << source_ << '\n';
          return kExitFailed;
        }
      }
    }
    // The session keeps a pointer, so lista must not go away while the session is in use. Without
    // a source the list is empty.
    session.estado.ListaFinal = &lista;
    if (!session.Encontrar(console)) return kExitFailed;

    debugger::ExecutionControl control(session.estado, session.calls, session.ui);
    // Tried as the transfer tries a block: a lost answer is not a silent controller.
    std::optional<EstadoRegulador> antes;
    // Stops at the first good reading. Without this baseline Surtido could not tell whether the
    // program counter moved.
    for (int intento = 0; intento < kIntentosLectura && !antes; ++intento) antes = Leer(session);
    if (!antes) return SinRespuesta(console, session);
    if (!lines_.empty() || clear_) {
      // In the order given; a line named twice is one breakpoint.
      for (int line : lines_) {
        if (control.EsPuntoParada(line)) continue;
        control.AlternarPuntoParada(line, texto[static_cast<size_t>(line - 1)]);
      }
      // Also sent for --clear-breaks, when no line was added, so that the controller drops the
      // ones it had.
      control.SubirPuntosParada();
      for (int32_t line : session.estado.PuntosParada) {
        // A 0 marks a free slot in the table.
        if (line == 0) continue;
        // Index 0 means that the line produced no instruction, which is reported as "sin código".
        const int indice = compiler::InstruccionDeLinea(lista, line);
        console.out << "Punto de parada en la línea " << line << ": "
                    << (indice == 0 ? std::string("sin código")
                                    : "instrucción " + std::to_string(indice))
                    << '\n';
      }
      if (clear_) console.out << "Puntos de parada quitados\n";
    }
    // Orders go out after the breakpoints, so a program started by this same command already meets
    // them. Check allows one order at most.
    if (orden_ == "run") control.Run();
    if (orden_ == "stop") control.Stop();
    if (orden_ == "reset") control.Reset();
    if (orden_ == "step" || orden_ == "continue") {
      // "Paso a Paso" down then one Run executes one instruction; released it runs freely.
      session.estado.pasoAPaso = orden_ == "step";
      // The call takes no argument, so the wanted mode is put in estado first. For continue this
      // call alone sets the program going; only step needs the Run after it.
      control.PasoAPasoClick();
      if (orden_ == "step") control.Run();
    }
    if (session.calls.fallos > 0) return SinRespuesta(console, session);
    // With breakpoints alone there is no change of state to wait for.
    if (orden_.empty()) return kExitOk;

    // The write was answered; what the controller made of it is in its state.
    std::optional<EstadoRegulador> ahora;
    // A steady clock keeps the limit right if the system time changes meanwhile. The state is read
    // before the deadline is tested, so at least one reading is tried.
    for (const auto plazo = std::chrono::steady_clock::now() + kPlazoEstado;;) {
      // A failed reading does not erase the last good one, so one lost answer near the deadline
      // does not look like a silent controller.
      if (const auto leido = Leer(session)) ahora = leido;
      if ((ahora && Surtido(orden_, *antes, *ahora)) || std::chrono::steady_clock::now() > plazo) {
        break;
      }
      std::this_thread::sleep_for(kIntervaloEstado);
    }
    if (!ahora) return SinRespuesta(console, session);
    const std::string linea = Texto(*ahora, lista);
    // Tested again because the loop also ends by timeout; the last state read then goes into the
    // error message.
    if (!Surtido(orden_, *antes, *ahora)) {
      console.err << "La orden " << orden_ << " no ha surtido efecto: " << linea << '\n';
      return kExitFailed;
    }
    console.out << linea << '\n';
    return kExitOk;
  }

 private:
  static std::optional<EstadoRegulador> Leer(DebugSession& session) {
    uint8_t estado = 0;
    uint8_t pc[4] = {};
    const uint8_t puerto = session.estado.PuertoDepurador;
    const uint16_t codigo = session.estado.CodigoDepurador;
    // State and program counter come from two separate reads, so a running program may move on
    // between them. If either fails, the whole reading is dropped.
    if (!session.calls.Leer(puerto, codigo, link::kBloqueControl, link::kOffsetEstado, 1,
                            &estado) ||
        !session.calls.Leer(puerto, codigo, link::kBloqueControl, link::kOffsetPc, 4, pc)) {
      return std::nullopt;
    }
    // The lowest byte comes first: 0x34, 0x12, 0, 0 is 0x1234, or 4660. The top byte is made
    // unsigned before the shift because a value of 0x80 or more would not fit in a signed int.
    return EstadoRegulador{estado, static_cast<uint32_t>(pc[0] | pc[1] << 8 | pc[2] << 16 |
                                                         static_cast<uint32_t>(pc[3]) << 24)};
  }

  static std::string Texto(const EstadoRegulador& e,
                           const std::vector<compiler::TCodigoFinal>& lista) {
    std::string texto =
        "Estado regulador: " + link::NombreEstado(e.estado) + ", PC " + std::to_string(e.pc);
    // The source line can be told only when a source was compiled in this run; otherwise the text
    // ends at the PC.
    if (!lista.empty()) {
      texto += " (línea " +
               std::to_string(compiler::LineaDeInstruccion(lista, static_cast<int32_t>(e.pc))) +
               ")";
    }
    return texto;
  }

  static int SinRespuesta(Console& console, const DebugSession& session) {
    console.err << "El regulador " << session.estado.CodigoDepurador << " no ha respondido\n";
    return kExitFailed;
  }

  LinkOptions options_;
  std::vector<std::string> args_, breaks_;
  std::string project_;
  bool clear_ = false;
  // From Check.
  std::vector<int> lines_;
  // Check clears and refills these, so it must run before Run. An empty orden_ means that only
  // breakpoints were asked for.
  std::string orden_, source_;
};

}  // namespace

std::unique_ptr<Command> MakeControlCommand() {
  return std::make_unique<ControlCommand>();
}

int runControlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("control", args, out, err);
}

}  // namespace veltra::cli
