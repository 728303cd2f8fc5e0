/*
 * Reads a controller's clock over the link and prints it as text or JSON, after setting it from
 * the PC's when --set is given. Options are bound in Define and validated in Check before Run
 * opens the link. Setting is judged by reading the clock back and comparing it with the PC's time.
 */
#include <chrono>
#include <ctime>
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/link_commands.h"
#include "cli/link_options.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"

namespace veltra::cli {

namespace {

// How far the clock read back after setting it may be from the PC's.
constexpr std::chrono::seconds kToleranciaHora{60};

// Takes the controller's fields as local time of this PC. tm counts years from 1900 and months
// from 0, so 2024 and 3 become 124 and 2.
std::chrono::system_clock::time_point Instante(const link::FechaReloj& f) {
  std::tm tm{};
  tm.tm_year = f.anio - 1900;
  tm.tm_mon = f.mes - 1;
  tm.tm_mday = f.dia;
  tm.tm_hour = f.hora;
  tm.tm_min = f.minuto;
  tm.tm_sec = f.segundo;
  // -1 lets mktime work out whether summer time applies; a fixed value could shift the result by
  // an hour, far beyond kToleranciaHora.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class ClockCommand : public Command {
 public:
  ClockCommand() : Command("clock", "muestra el reloj de un regulador o lo pone en hora") {}

  void Define(CLI::App& app) override {
    SetUsage(app,
             "clock --port N --link rs|qc5 --code C [--set] [--json]\n"
             "           [--settings S.ini] [--log FICHERO]");
    options_.Define(app, true);
    app.add_flag("--set", set_, "lo pone antes en hora con el reloj del PC");
    app.add_flag("--json", json_, "la fecha como un documento JSON (ISO 8601)");
  }

  std::string Check() override { return options_.Check(); }

  int Run(Console& console) override {
    ConsoleLink link(options_, console, ProgresoVisible::Ninguno);
    int exitCode = kExitOk;
    if (!link.Open(exitCode)) return exitCode;
    link::Comunicaciones& com = link.com();
    link::ControllerLink engine(com, link::DriverQ5(), link.ui());
    const uint16_t codigo = options_.codigo();
    if (set_) {
      // "&Poner en Hora" acts on the first controller found.
      com.ZurInicial = com.ZurFinal = std::to_string(codigo);
      // The range is narrowed to the one code first, so that the scan does not pick another
      // controller to set.
      engine.Scan();
      if (com.ListaCodigos.empty()) return kExitFailed;
      engine.PonerEnHora();
    }
    const std::optional<link::Trama> respuesta = engine.PedirReloj(codigo);
    const std::optional<link::FechaReloj> fecha =
        respuesta ? link::FechaDeReloj(*respuesta, com.esRS()) : std::nullopt;
    if (!fecha) {
      console.err << "El regulador " << codigo << " no ha dado su fecha y hora\n";
      return kExitFailed;
    }
    // On RS nothing tells whether the clock was set: the time read back does.
    const auto desfase = Instante(*fecha) - std::chrono::system_clock::now();
    // The limits are exclusive and apply both ways: a difference of 59 s passes, 60 s fails.
    // Without --set any time is accepted.
    const bool puesto = !set_ || (desfase < kToleranciaHora && desfase > -kToleranciaHora);
    if (json_) {
      PrintJson(
          console.out,
          {{"code", codigo}, {"clock", link::FechaIso(*fecha)}, {"day_of_week", fecha->diaSemana}});
    } else {
      console.out << "Fecha regulador: " << link::TextoReloj(*respuesta, com.esRS()).value_or("")
                  << '\n';
    }
    // Checked after printing, so the time that was read is shown even when the command fails.
    if (!puesto) {
      console.err << "El regulador " << codigo << " no ha tomado la hora del PC\n";
      return kExitFailed;
    }
    return kExitOk;
  }

 private:
  LinkOptions options_;
  bool set_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeClockCommand() {
  return std::make_unique<ClockCommand>();
}

int runClockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("clock", args, out, err);
}

}  // namespace veltra::cli
