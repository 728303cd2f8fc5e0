/*
 * Holds the options shared by the commands that talk to a controller and turns them into a working
 * link. ReadSettings builds the settings object, then the communications state from it, and
 * applies the port and link type; CheckPort then tests the device. The accessors com() and
 * utiles() may be used only after ReadSettings has succeeded, since it creates what they return. A
 * separate guard turns Ctrl+C into the abort flag while it lives.
 */
#include "cli/link_options.h"

#include <ostream>

#include "busdriver/driverq5.h"
#include "link/port_map.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

// Only sets a flag, as little else is allowed inside a signal handler; the running work has to
// look at it.
void onInterrupt(int) {
  link::FlagAbortar = true;
}

}  // namespace

void LinkOptions::Define(CLI::App& app, bool withCode) {
  withCode_ = withCode;
  app.add_option("--port", port,
                 "puerto del PC, 1 a 20: el dispositivo de DRIVERQ5_COMn, o el de COMn en la "
                 "sección [puertos] del fichero de ajustes, o /dev/ttyS(n-1)")
      ->option_text("N")
      ->check(NumberIn(1, 20));
  app.add_option("--link", link, "enlace: rs, directo al regulador; qc5, a través de un KMX")
      ->option_text("rs|qc5")
      ->check(CLI::Validator(
          [](std::string& text) {
            // For the validator an empty text means accepted, and any other text is the error
            // shown.
            return text == "rs" || text == "qc5" ? std::string()
                                                 : "ha de ser rs o qc5 (no " + text + ")";
          },
          ""));
  if (withCode) {
    app.add_option("--code", code, "código del regulador, 1 a 1023")
        ->option_text("C")
        ->check(NumberIn(1, 1023));
  }
  app.add_option("--settings", settings,
                 "fichero de ajustes (por omisión, el veltra.ini junto al programa)")
      ->option_text("S.ini")
      ->check(ExistingFile());
  app.add_option("--log", log, "escribe aquí el registro detallado de la comunicación")
      ->option_text("FICHERO");
}

std::string LinkOptions::Check() const {
  if (port.empty()) return "falta --port";
  if (link.empty()) return "falta --link";
  if (withCode_ && code.empty()) return "falta --code";
  // A file given with --settings was checked while parsing, so only the default one is looked for
  // here.
  if (settings.empty() && !std::filesystem::is_regular_file(settingsFile())) {
    return "no se ha encontrado el fichero " + settingsFile();
  }
  return {};
}

uint8_t LinkOptions::puerto() const {
  // The option's 1 to 20 check keeps the value within a byte; an absent port gives 0.
  return static_cast<uint8_t>(util::intOr(port, 0));
}

uint16_t LinkOptions::codigo() const {
  return static_cast<uint16_t>(util::intOr(code, 0));
}

std::string LinkOptions::settingsFile() const {
  return settings.empty() ? link::settingsFileBesideExecutable().string() : settings;
}

ConsoleLink::ConsoleLink(const LinkOptions& options, Console& console, ProgresoVisible progreso)
    : options_(options), console_(console) {
  // A log that cannot be opened is not reported here: ReadSettings does it, where there is an exit
  // code to return.
  if (!options.log.empty()) log_.open(options.log, std::ios::trunc);
  ui_ = std::make_unique<ConsoleLinkUi>(console, progreso, log_.is_open() ? &log_ : nullptr);
}

bool ConsoleLink::ReadSettings(int& exitCode) {
  // Set first, so that each early return below already carries the failure.
  exitCode = kExitFailed;
  if (!options_.log.empty() && !log_.is_open()) {
    console_.err << "Error en Fichero: " << options_.log << '\n';
    return false;
  }
  utiles_ = std::make_unique<link::Utiles>(options_.settingsFile(), *ui_);
  try {
    com_ = std::make_unique<link::Comunicaciones>(*utiles_);
  } catch (const link::FicheroAjustesAusente&) {
    return false;  // its message is out already
  }
  link::ExportarPuertos(*utiles_);
  const uint8_t puerto = options_.puerto();
  // Counted from 0 here: --port 3 is stored as 2.
  com_->Puerto = puerto - 1;
  com_->TipoPuerto = options_.rs() ? link::TipoEnlace::RS : link::TipoEnlace::QC5;
  com_->Activar();
  exitCode = kExitOk;
  return true;
}

bool ConsoleLink::CheckPort(int& exitCode) {
  const uint8_t puerto = options_.puerto();
  const link::ComprobacionPuerto check = link::ComprobarPuerto(puerto);
  if (check.estado == link::EstadoPuerto::Libre) {
    exitCode = kExitOk;
    return true;
  }
  exitCode = kExitFailed;
  // The library says why, once, in the words the IDE shows; a broadcast read sends nothing
  // that anybody answers should the port come free meanwhile.
  uint8_t dato = 0;
  ::LeerByteRegulador(puerto, options_.rs(), 0, 7, 0, &dato);
  // Only a device that does not open gets this advice on assigning another; for other states the
  // library's message has to do.
  if (check.estado == link::EstadoPuerto::NoSeAbre) {
    const std::string n = std::to_string(puerto);
    console_.err << "El puerto " << n << " es el dispositivo " << check.dispositivo << " ("
                 << check.error << "). Asígnele otro con DRIVERQ5_COM" << n
                 << "=DISPOSITIVO o con COM" << n << "=DISPOSITIVO en la sección [puertos] de "
                 << options_.settingsFile() << ".\n";
  }
  return false;
}

AbortOnInterrupt::AbortOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  // System calls that Ctrl+C interrupts are restarted where the system allows it, instead of
  // failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

AbortOnInterrupt::~AbortOnInterrupt() {
  // Puts back the handling found at construction, so guards can be nested.
  sigaction(SIGINT, &previous_, nullptr);
}

}  // namespace veltra::cli
