/*
 * Reads a controller's EEPROM through the debugger's viewer and prints it as a table or as JSON.
 * While the viewer refreshes, it calls back into SeguimientoUi, which works out the current row
 * from the last address DirectCalls noted, shows the progress and stops the viewer when the
 * controller goes silent. Run then adds the rows never tried to those that failed and ends with 1
 * if there are any. Seguir has to be called before the refresh, because processEvents uses the
 * viewer it sets.
 */
#include <algorithm>
#include <iomanip>
#include <ostream>

#include "cli/commands.h"
#include "cli/debug_commands.h"
#include "cli/debug_session.h"
#include "cli/json_output.h"
#include "cli/progress.h"
#include "debugger/eeprom_viewer.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

using debugger::EepromViewer;

// As the transfer's pre-read tries a block before giving it up.
constexpr int kIntentosPorFila = 3;
// Rows in a row that did not answer any try: the controller is gone, the rest is not tried.
constexpr int kFilasMudas = 3;

// The EEPROM address of a row (1..80) of the viewer, and the row of an address.
int Direccion(int fila) {
  // Row 1 is 224, row 2 is 234 and row 80 is 1014.
  return EepromViewer::kInicio + EepromViewer::kPaso * (fila - 1);
}
int Fila(int direccion) {
  // The division drops the remainder, so any address inside a row gives that row: 239 is 15 past
  // the start, which makes row 2.
  return (direccion - EepromViewer::kInicio) / EepromViewer::kPaso + 1;
}

// Follows the viewer's refresh: progress by rows, and a stop when the controller went silent.
class SeguimientoUi : public ConsoleDebugUi {
 public:
  SeguimientoUi(Console& console, const DirectCalls& calls)
      : ConsoleDebugUi(console.err), calls_(calls), progress_(console.err, console.errTerminal) {}
  void Seguir(EepromViewer& viewer) { viewer_ = &viewer; }
  // Runs before every read.
  void processEvents() override {
    progress_.Show(FilasIntentadas(), EepromViewer::kFilas);
    const std::vector<int>& sinLeer = viewer_->FilasSinLeer();
    const int n = static_cast<int>(sinLeer.size());
    // With unread rows 4, 9, 10, 11 and row 11 the last tried, the third from the end is 9 = 11 -
    // 3 + 1, so the viewer is stopped. This relies on the list rising without repeats. Comparing
    // with the last row tried keeps an older run from counting once the refresh has moved on.
    if (n >= kFilasMudas && sinLeer.back() == FilasIntentadas() &&
        sinLeer[static_cast<size_t>(n - kFilasMudas)] == sinLeer.back() - kFilasMudas + 1) {
      mudo_ = true;
      viewer_->Detener();
    }
  }
  void showMessage(std::string_view text) override {
    // Takes the bar off first, so the message does not run on from it on the same line.
    progress_.Clear();
    ConsoleDebugUi::showMessage(text);
  }
  void Done() { progress_.Clear(); }
  // Rows the refresh got to, read or not.
  int FilasIntentadas() const {
    // The address is -1 until the first read, which gives 0 rows.
    return calls_.ultimaDireccionEeprom < EepromViewer::kInicio
               ? 0
               : std::min(Fila(calls_.ultimaDireccionEeprom), int{EepromViewer::kFilas});
  }
  bool mudo() const { return mudo_; }

 private:
  const DirectCalls& calls_;
  Progress progress_;
  EepromViewer* viewer_ = nullptr;
  bool mudo_ = false;
};

// "234, 254, 634 a 1014": rows by the address of their first byte, runs joined.
std::string Direcciones(const std::vector<int>& filas) {
  std::string texto;
  for (size_t i = 0; i < filas.size();) {
    // j moves to the last row of the run that starts at i: rows 42 to 80 give "634 a 1014", and a
    // lone row gives just its address. The rows have to come in rising order.
    size_t j = i;
    while (j + 1 < filas.size() && filas[j + 1] == filas[j] + 1) ++j;
    if (!texto.empty()) texto += ", ";
    texto += std::to_string(Direccion(filas[i]));
    if (j > i) texto += " a " + std::to_string(Direccion(filas[j]));
    i = j + 1;
  }
  return texto;
}

class EepromCommand : public Command {
 public:
  EepromCommand()
      : Command("eeprom", "muestra la EEPROM de un regulador, bytes 224 a 1023, en decimal") {}

  void Define(CLI::App& app) override {
    SetUsage(app,
             "eeprom --port N --link rs|qc5 --code C [--json] [--settings S.ini]\n"
             "           [--log FICHERO]");
    // The true adds --code and makes Check ask for it.
    options_.Define(app, true);
    app.add_flag("--json", json_, "los bytes como un documento JSON (null los que no se leyeron)");
    app.footer(
        "Cada fila empieza por la dirección de su primer byte; las columnas 0 a 9 suman a ella. "
        "Una fila que no responde se intenta tres veces; las que no se leen salen con \"?\" y "
        "la orden acaba con 1. Tras tres filas seguidas sin respuesta no se intentan las demás.");
  }

  std::string Check() override { return options_.Check(); }

  // A partly read EEPROM is still printed, with its gaps marked, before the command ends with 1.
  // When no row was read, nothing goes to out, not even an empty JSON document.
  int Run(Console& console) override {
    DebugSession session(options_, console);
    int exitCode = kExitOk;
    if (!session.Open(exitCode)) return exitCode;
    // The viewer gets this panel in place of session.ui, so that its events reach the progress and
    // the stop.
    SeguimientoUi ui(console, session.calls);
    EepromViewer viewer(session.estado, session.calls, ui);
    ui.Seguir(viewer);
    viewer.setIntentosPorLectura(kIntentosPorFila);
    viewer.Refrescar();
    ui.Done();
    // The rows it did not try after a stop are not read either.
    std::vector<int> sinLeer = viewer.FilasSinLeer();
    // After a stop at row 11 this adds rows 12 to 80; after a full refresh it adds none. Adding
    // them at the end keeps the list rising for Direcciones.
    for (int fila = ui.FilasIntentadas() + 1; fila <= EepromViewer::kFilas; ++fila) {
      sinLeer.push_back(fila);
    }
    const auto leida = [&](int fila) {
      return std::find(sinLeer.begin(), sinLeer.end(), fila) == sinLeer.end();
    };
    const EepromViewer::Rejilla& rejilla = viewer.SGEEprom();
    if (sinLeer.size() == static_cast<size_t>(EepromViewer::kFilas)) {
      console.err << "El regulador " << session.estado.CodigoDepurador << " no ha respondido\n";
      return kExitFailed;
    }
    if (json_) {
      Json bytes = Json::array();
      for (int fila = 1; fila <= EepromViewer::kFilas; ++fila) {
        // Row 0 and column 0 of the grid hold no bytes: cell [2][3] is the byte at 234 + 2 = 236.
        for (int c = 1; c < EepromViewer::kColumnas; ++c) {
          const std::string& celda = rejilla[static_cast<size_t>(fila)][static_cast<size_t>(c)];
          // An unread byte keeps its place as null, so the entry at index i belongs to address
          // start + i.
          bytes.push_back(leida(fila) ? Json(util::intOr(celda, 0)) : Json(nullptr));
        }
      }
      Json filas = Json::array();
      for (int fila : sinLeer) filas.push_back(Direccion(fila));
      PrintJson(console.out, {{"code", session.estado.CodigoDepurador},
                              {"start", EepromViewer::kInicio},
                              {"end", EepromViewer::kInicio + 10 * EepromViewer::kFilas - 1},
                              {"bytes", std::move(bytes)},
                              {"unread_rows", std::move(filas)}});
    } else {
      console.out << "Dir.";
      for (int c = 0; c < 10; ++c) console.out << ' ' << std::setw(3) << c;
      console.out << '\n';
      for (int fila = 1; fila <= EepromViewer::kFilas; ++fila) {
        console.out << std::setw(4) << Direccion(fila);
        for (int c = 1; c < EepromViewer::kColumnas; ++c) {
          // The width applies to one output only, so it is set again for each cell.
          console.out << ' ' << std::setw(3)
                      << (leida(fila) ? rejilla[static_cast<size_t>(fila)][static_cast<size_t>(c)]
                                      : std::string("?"));
        }
        console.out << '\n';
      }
    }
    if (sinLeer.empty()) return kExitOk;
    // Scattered unread rows give only the list below; this line needs a stop by processEvents.
    if (ui.mudo()) {
      console.err << "El regulador " << session.estado.CodigoDepurador
                  << " ha dejado de responder\n";
    }
    console.err << "No se han podido leer las filas " << Direcciones(sinLeer)
                << " (dirección de su primer byte)\n";
    return kExitFailed;
  }

 private:
  LinkOptions options_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeEepromCommand() {
  return std::make_unique<EepromCommand>();
}

int runEepromCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("eeprom", args, out, err);
}

}  // namespace veltra::cli
