// Program transfer of an image that fills the program area to a simulated controller whose
// line paces bytes at 115200 baud, over RS and over QC5. Reports the time, the bytes each way
// and the ratio to the pure line time of those bytes; never fails on time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "link/bus_calls.h"
#include "link/controller_link.h"
#include "link/settings.h"
#include "sim/simulation.h"
#include "util/user_interface.h"

namespace {

using namespace veltra;
using Clock = std::chrono::steady_clock;

// At 10 bits per byte this is 11520 bytes per second, the rate behind the line times in Report.
constexpr uint32_t kBaud = 115200;
constexpr double kBitsPerByte = 10.0;  // start, eight data bits, stop

// Silent window; the protocol's waits are slept and added up.
class QuietUi : public link::LinkUi {
 public:
  void showMessage(std::string_view text) override { last = text; }
  bool confirm(std::string_view) override { return false; }
  void AnadirTexto(std::string_view) override {}
  void AnadirResumen(std::string_view) override {}
  void clearTextos() override {}
  void clearResumen() override {}
  void setStatus(std::string_view) override {}
  void setCaption(std::string_view) override {}
  void setProgress(int, int) override {}
  void showProgress(bool) override {}
  std::optional<std::string> inputBox(std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
  // Sleeping for real keeps the pauses inside the measured time; the sum lets Report allow for
  // them in its target.
  void wait(std::chrono::milliseconds time) override {
    waited += time;
    std::this_thread::sleep_for(time);
  }
  std::string last;
  std::chrono::milliseconds waited{0};
};

class NoUi : public util::UserInterface {
 public:
  void showMessage(std::string_view text) override {
    // A string_view need not end in a zero byte, so the length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
  }
  bool confirm(std::string_view) override { return false; }
};

// One transfer's measurements: byte counts are differences over that transfer, and waits is the
// part of seconds spent in QuietUi::wait.
struct Figures {
  double seconds = 0;
  uint64_t toController = 0, fromController = 0;
  double waits = 0;
  bool ok = false;
};

// Runs one transfer and takes the line's byte counters before and after it, because the simulation
// lives across both transfers of a Run. The counters are the controller's view: what it received
// is toController.
Figures Transfer(link::ControllerLink& engine, sim::Simulation& simulation, QuietUi& ui) {
  const uint64_t rx0 = simulation.line().BytesReceived(), tx0 = simulation.line().BytesSent();
  ui.waited = {};
  const auto start = Clock::now();
  const bool ok = engine.GrabarPrograma() == link::ResultadoTransferencia::Programado;
  Figures f;
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.toController = simulation.line().BytesReceived() - rx0;
  f.fromController = simulation.line().BytesSent() - tx0;
  f.waits = std::chrono::duration<double>(ui.waited).count();
  f.ok = ok;
  return f;
}

// The target is 1.3 times the line time of the bytes in both directions, plus the fixed waits. For
// 40960 bytes alone the line time is 409600 / 115200 = 3.56 s and the target 4.62 s.
void Report(const char* what, const Figures& f) {
  const double line = static_cast<double>(f.toController + f.fromController) * kBitsPerByte / kBaud;
  const double paced = static_cast<double>(f.fromController) * kBitsPerByte / kBaud;
  std::printf(
      "%-22s %s  %7.2f s  to controller %7llu B  from controller %7llu B  line time %6.2f s"
      "  (answers only %6.2f s)  fixed waits %4.2f s  time/line %.3f  target %.2f s %s\n",
      what, f.ok ? "ok    " : "FAILED", f.seconds, static_cast<unsigned long long>(f.toController),
      static_cast<unsigned long long>(f.fromController), line, paced, f.waits, f.seconds / line,
      1.3 * line + f.waits, f.seconds <= 1.3 * line + f.waits ? "met" : "missed");
}

int Run(bool rs, const std::string& settings) {
  sim::LineOptions options;
  options.baud = kBaud;
  sim::Simulation simulation(rs ? sim::LinkKind::Rs : sim::LinkKind::Qc5, {{7, false}}, options);
  const int port = rs ? 1 : 2;
  // The variable points the port at the simulated line before the engine is built; the final 1
  // replaces a value already set. RS takes port 1 and QC5 port 2, so the two runs use different
  // variables.
  setenv(("DRIVERQ5_COM" + std::to_string(port)).c_str(), simulation.SlavePath().c_str(), 1);
  NoUi settingsUi;
  link::Utiles utiles(settings, settingsUi);
  link::Comunicaciones com(utiles);
  com.TipoPuerto = rs ? link::TipoEnlace::RS : link::TipoEnlace::QC5;
  // Puerto counts from 0: port 1 is stored as 0.
  com.Puerto = port - 1;
  com.reintentos = "3";
  // An image that fills the program area, no byte equal to erased flash.
  compiler::ImagenPrograma& imagen = *com.Imagen;
  for (uint32_t a = com.InicioBasic; a < com.InicioBios; ++a) {
    // The remainder is at most 254, so 0xFF cannot occur; address 16384 gives (114688 + 64) % 255
    // = 2.
    imagen.bytes[a] = static_cast<uint8_t>((a * 7 + (a >> 8)) % 255);
  }
  imagen.InicioImagen = com.InicioBasic;
  imagen.FinImagen = com.InicioBios;

  QuietUi ui;
  link::ControllerLink engine(com, link::DriverQ5(), ui);
  // First and last are both 7, the number the simulated controller was created with, so the scan
  // covers just that one.
  com.ZurInicial = com.ZurFinal = "7";
  engine.Scan();
  if (com.ListaCodigos.empty()) {
    std::fprintf(stderr, "no controller found\n");
    return 1;
  }
  const char* name = rs ? "RS" : "QC5";
  Report((std::string(name) + " first transfer").c_str(), Transfer(engine, simulation, ui));
  // The controller has already been through the first transfer, so this times the repeat of an
  // identical image.
  Report((std::string(name) + " same image again").c_str(), Transfer(engine, simulation, ui));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: transfer_bench VELTRA.INI [rs|qc5]\n");
    return 2;
  }
  const std::string only = argc > 2 ? argv[2] : "";
  std::printf("Image of %d bytes (the whole program area), %u baud, %g bits per byte\n",
              57344 - 16384, kBaud, kBitsPerByte);
  int result = 0;
  // Or-ing keeps a failure of the first run when the second succeeds.
  if (only.empty() || only == "rs") result |= Run(true, argv[1]);
  if (only.empty() || only == "qc5") result |= Run(false, argv[1]);
  return result;
}
