#include <algorithm>
#include <ostream>

#include "cli/debug_commands.h"
#include "cli/debug_session.h"
#include "debugger/execution_control.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli control run|stop|reset|step|continue --port N --link rs|qc5 --code C\n"
    "                        [--break LINEA... FUENTE.bas [--project P.kvx]] [--settings S.ini]\n";

// Takes every "--break" with the line numbers after it out of the arguments.
std::vector<std::string> takeBreaks(const std::vector<std::string>& args, std::vector<int>& lines,
                                    bool& asked) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--break") {
      rest.push_back(args[i]);
      continue;
    }
    asked = true;
    while (i + 1 < args.size()) {
      const std::optional<int> line = optionNumber(args[i + 1], 1, 1 << 30);
      if (!line) break;
      lines.push_back(*line);
      ++i;
    }
  }
  return rest;
}

// Puts the lines into the breakpoint table as F5 would on the source's lines, then writes
// the five slots.
bool setBreakpoints(DebugSession& session, debugger::ExecutionControl& control,
                    const std::vector<int>& lines, const std::string& source,
                    const std::vector<compiler::TCodigoFinal>& lista, std::ostream& out) {
  const std::vector<std::string> texto = sourceLines(source);
  session.estado.ListaFinal = &lista;
  for (int line : lines) {
    if (line > static_cast<int>(texto.size())) {
      session.ui.showMessage("La línea " + std::to_string(line) + " no está en " + source);
      return false;
    }
    if (control.EsPuntoParada(line)) continue;  // named twice: one breakpoint
    control.AlternarPuntoParada(line, texto[static_cast<size_t>(line - 1)]);
  }
  control.SubirPuntosParada();
  for (int32_t line : session.estado.PuntosParada) {
    if (line == 0) continue;
    const int indice = compiler::InstruccionDeLinea(lista, line);
    out << "Punto de parada en la línea " << line << ": "
        << (indice == 0 ? std::string("sin código") : "instrucción " + std::to_string(indice))
        << '\n';
  }
  return true;
}

}  // namespace

int runControlCommand(const std::vector<std::string>& argsIn, std::ostream& out,
                      std::ostream& err) {
  std::vector<int> lines;
  bool breaks = false;
  const std::vector<std::string> args = takeBreaks(argsIn, lines, breaks);
  LinkOptions options;
  const std::string problem = parseLinkOptions(
      args, {"--port", "--link", "--code", "--settings", "--project"}, {}, options);
  const std::vector<std::string>& pos = options.positional;
  const std::vector<std::string> commands = {"run", "stop", "reset", "step", "continue"};
  std::string usageProblem = problem;
  if (usageProblem.empty() &&
      (pos.empty() || std::find(commands.begin(), commands.end(), pos[0]) == commands.end())) {
    usageProblem = "falta la orden: run, stop, reset, step o continue";
  } else if (usageProblem.empty() && breaks && (lines.empty() || pos.size() != 2)) {
    usageProblem = "--break necesita números de línea y el fichero fuente";
  } else if (usageProblem.empty() && !breaks && pos.size() != 1) {
    usageProblem = "sobra el argumento " + pos.back();
  }
  if (!usageProblem.empty()) {
    err << "veltra-cli control: " << usageProblem << '\n' << kUsage;
    return 2;
  }
  DebugSession session(options, out, err);
  int exitCode = 0;
  if (!session.Open(options, err, kUsage, exitCode)) return exitCode;
  debugger::ExecutionControl control(session.estado, *session.calls, session.ui);

  std::vector<compiler::TCodigoFinal> lista;
  if (breaks) {
    const auto compiled =
        compileFinalList(pos[1], options.value("--project"), options.value("--settings"), err);
    if (!compiled) return 1;
    lista = *compiled;
    if (!setBreakpoints(session, control, lines, pos[1], lista, out)) return 1;
  }
  const std::string& command = pos[0];
  if (command == "run") control.Run();
  if (command == "stop") control.Stop();
  if (command == "reset") control.Reset();
  if (command == "step" || command == "continue") {
    // "Paso a Paso" down then one Run executes one instruction; released it runs freely.
    session.estado.pasoAPaso = command == "step";
    control.PasoAPasoClick();
    if (command == "step") control.Run();
  }
  if (session.calls->fallos > 0) {
    err << "El regulador " << session.estado.CodigoDepurador << " no ha respondido\n";
    return 1;
  }
  return 0;
}

}  // namespace veltra::cli
