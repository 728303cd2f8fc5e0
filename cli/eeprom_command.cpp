#include <iomanip>
#include <ostream>

#include "cli/debug_commands.h"
#include "cli/debug_session.h"
#include "debugger/eeprom_viewer.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli eeprom --port N --link rs|qc5 --code C [--settings S.ini]\n";

// Counts the reads that were answered, to tell a silent controller from a blank EEPROM.
class CountingUi : public ConsoleDebugUi {
 public:
  using ConsoleDebugUi::ConsoleDebugUi;
  void eepromChanged() override { ++cambios; }
  int cambios = 0;
};

}  // namespace

int runEepromCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  LinkOptions options;
  const std::string problem =
      parseLinkOptions(args, {"--port", "--link", "--code", "--settings"}, {}, options);
  if (!problem.empty() || !options.positional.empty()) {
    err << "veltra-cli eeprom: "
        << (problem.empty() ? "sobra el argumento " + options.positional[0] : problem) << '\n'
        << kUsage;
    return 2;
  }
  DebugSession session(options, out, err);
  int exitCode = 0;
  if (!session.Open(options, err, kUsage, exitCode)) return exitCode;
  CountingUi ui(err);
  debugger::EepromViewer viewer(session.estado, *session.calls, ui);
  viewer.Refrescar();
  // Only the closing "Actualizar" changed the grid: no read was answered.
  if (ui.cambios <= 1) {
    err << "El regulador " << session.estado.CodigoDepurador << " no ha respondido\n";
    return 1;
  }
  for (const auto& fila : viewer.SGEEprom()) {
    out << std::setw(4) << fila[0];
    for (size_t c = 1; c < fila.size(); ++c) out << ' ' << std::setw(3) << fila[c];
    out << '\n';
  }
  return 0;
}

}  // namespace veltra::cli
