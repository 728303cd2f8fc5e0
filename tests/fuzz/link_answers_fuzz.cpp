// Answers from the line as the link and debugger engines read them: every library call the
// engines make gets its result and its answer bytes from the input (silence once it runs
// out). Scan, identify, clock, transfer with read-back, change of code, the monitor's
// control area, ZUR and watch reads, execution control and the EEPROM viewer run on them.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "debugger/debug_calls.h"
#include "debugger/debug_ui.h"
#include "debugger/eeprom_viewer.h"
#include "debugger/execution_control.h"
#include "debugger/monitor.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"
#include "link/link_ui.h"
#include "link/settings.h"
#include "project/project_model.h"
#include "tests/fuzz/silent_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace veltra;

// Every call's outcome comes from the input.
class FuzzedLine : public link::BusCalls, public debugger::DebugCalls {
 public:
  // Holds a reference to the same provider the entry point draws from, so the order of library
  // calls decides which input each answer gets.
  explicit FuzzedLine(FuzzedDataProvider& in) : in_(in) {}

  int16_t PedirCommLibre(uint8_t, uint8_t, uint16_t, uint16_t bitsRx, uint8_t,
                         uint8_t* buffer) override {
    // The size arrives in bits and is rounded up to bytes: 12 bits give 19 / 8 = 2 bytes.
    return Answer(buffer, (bitsRx + 7u) / 8u) ? 1 : 0;
  }
  int16_t PedirCommLibreRs(uint8_t, uint8_t, uint8_t tamRx, uint32_t, uint8_t* buffer) override {
    // Success is reported as the number of bytes asked for, not as 1 as in PedirCommLibre.
    return Answer(buffer, tamRx) ? tamRx : 0;
  }
  int16_t DevolverCommLibre(int16_t* estado, uint16_t*, uint8_t*) override {
    *estado = in_.ConsumeIntegral<int16_t>();
    return in_.ConsumeBool() ? 1 : 0;
  }
  bool EscribirBloqueEpromRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t, uint16_t,
                                    const uint8_t*) override {
    return in_.ConsumeBool();
  }
  bool EscribirByteRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t, uint8_t) override {
    return in_.ConsumeBool();
  }

  void PonerMemoriACeroSifallo(bool) override {}
  void DelayEntreTranmisiones(int32_t) override {}
  void AnadirLecturaVLN2(uint8_t, uint8_t, uint16_t, uint8_t, uint16_t, uint16_t, uint8_t,
                         const char*) override {}
  // There is no result to report a failure with, so the buffer is filled every time, with zeros
  // once the input has run out.
  void LeerMemoriaVLN2(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t tamanio,
                       uint8_t* buffer) override {
    Fill(buffer, tamanio);
  }
  void EscribirMemoriaVLN2(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t,
                           const uint8_t*) override {}
  void QuitarVln2(uint8_t, uint8_t, uint16_t) override {}
  void MostrarInfoVLN2(uint8_t, uint8_t, uint16_t) override {}
  bool LeerBloqueEpromRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t, uint16_t tamano,
                                uint8_t* buffer) override {
    return Answer(buffer, tamano);
  }

 private:
  // The library writes exactly the answer's size into the caller's buffer.
  bool Answer(uint8_t* buffer, size_t n) {
    // One draw decides between answer and silence. On silence the buffer is left untouched, so the
    // engines meet whatever they had in it before the call.
    if (in_.remaining_bytes() == 0 || !in_.ConsumeBool()) return false;
    Fill(buffer, n);
    return true;
  }
  void Fill(uint8_t* buffer, size_t n) {
    // Near the end of the input fewer than n bytes may come back. Clearing all n first keeps the
    // result defined: with 10 bytes left and n = 32, the last 22 are zero.
    const auto bytes = in_.ConsumeBytes<uint8_t>(n);
    std::fill_n(buffer, n, uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), buffer);
  }

  FuzzedDataProvider& in_;
};

// Stands in for the window without blocking: questions are refused, waits return at once, and the
// input box gives a number so that a change of code has one to work with.
class QuietLinkUi : public link::LinkUi {
 public:
  void showMessage(std::string_view) override {}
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
    return "12";
  }
  void wait(std::chrono::milliseconds) override {}
};

// Unlike QuietLinkUi this one confirms what it is asked. It schedules no ticks either, so the
// monitor's timer advances just when the entry point calls it.
class QuietDebugUi : public debugger::DebugUi {
 public:
  void showMessage(std::string_view) override {}
  bool confirm(std::string_view) override { return true; }
  void IrALinea(int) override {}
  void PonerMarcaLinea(int, int) override {}
  void scheduleTick(std::chrono::milliseconds) override {}
  void stopTimer() override {}
  void wait(std::chrono::milliseconds) override {}
  std::optional<std::string> inputBox(std::string_view, std::string_view,
                                      std::string_view) override {
    return "7";
  }
};

// The folder and both files are written on the first call and reused for later inputs. The process
// id in the name keeps fuzzers running side by side out of each other's files.
const fs::path& settingsFile(bool rs) {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("veltra-fuzz-link-" + std::to_string(::getpid()));
    fs::create_directories(p);
    for (int kind = 0; kind < 2; ++kind) {
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before Utiles opens it.
      std::ofstream(p / (std::to_string(kind) + ".ini"))
          << "[parametros]\nTipoPuerto=" << kind
          << "\nPuerto=0\nReintentos=1\nInicio_Basic=16384\nInicio_Bios=57344\nESPERAQ5=3\n"
             "ESPERARS=300\nPrimerRegulador=1\nUltimoRegulador=3\nCodigoRegulador=1\n";
    }
    return p;
  }();
  static const fs::path files[2] = {folder / "0.ini", folder / "1.ini"};
  // File 0, with TipoPuerto=0, is the RS one, so true maps to index 0.
  return files[rs ? 0 : 1];
}

}  // namespace

// Runs one input through one of three scenarios: search, transfer, or debugging. The link kind is
// drawn first because the settings file depends on it, and the engine is declared after the
// objects it refers to, so they outlive it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  fuzz::SilentUi settingsUi;
  const bool rs = in.ConsumeBool();
  link::Utiles utiles(settingsFile(rs), settingsUi);
  link::Comunicaciones com(utiles);
  FuzzedLine line(in);
  QuietLinkUi linkUi;
  link::ControllerLink engine(com, line, linkUi);
  // This flag lives outside the objects built here, so it is reset to keep one input from
  // affecting the next.
  link::FlagAbortar = false;

  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      engine.Scan();
      engine.BuscarCodigo(in.ConsumeIntegralInRange<uint16_t>(0, 1023));
      break;
    case 1: {
      // The transfer gets its controller directly, without a scan; the input chooses whether it
      // counts as being in its boot loader.
      com.ListaCodigos.push_back({1, in.ConsumeBool()});
      auto& imagen = *com.Imagen;
      imagen.InicioImagen = 16384;
      // The end is exclusive, so the image has 0 to 80 bytes. Zero gives an empty image, and 80
      // spans several blocks on either link.
      imagen.FinImagen = 16384 + in.ConsumeIntegralInRange<int32_t>(0, 80);
      for (int32_t p = imagen.InicioImagen; p < imagen.FinImagen; ++p) {
        // Neighbouring bytes differ, which lets a shifted read-back show up: the image starts 1,
        // 8, 15, as 16384 * 7 is a multiple of 256.
        imagen.bytes[static_cast<size_t>(p)] = static_cast<uint8_t>(p * 7 + 1);
      }
      engine.PonerEnHora();
      (void)engine.GrabarPrograma();
      engine.CambiarCodigo();
      break;
    }
    default: {
      (void)engine.LeerReloj(1);
      project::ProjectModel model;
      // The variables need names before they can be marked by name. One byte and one long give the
      // watch reads two widths.
      model.SGByte[1].nombre = "b";
      model.SGLong[0].nombre = "contador";
      model.marcarVariablePorNombre("b");
      model.marcarVariablePorNombre("contador");
      std::vector<compiler::TCodigoFinal> lista(5);
      lista[2].Linea = 3;
      debugger::EstadoDepurador estado;
      estado.PuertoDepurador = 1;
      estado.CodigoDepurador = 1;
      estado.rs = rs;
      estado.botonesVisibles = true;
      // The state keeps a pointer to this local list, which is declared first and so outlives the
      // control and the monitor.
      estado.ListaFinal = &lista;
      QuietDebugUi debugUi;
      debugger::ExecutionControl control(estado, line, debugUi);
      // The monitor sends its frames through the link engine, so those answers come from the same
      // input as the direct debugger calls.
      debugger::Monitor monitor(
          estado, com, model, line, debugUi, control,
          [&](link::Trama& trama, uint8_t puerto) { return engine.EnviarTrama(trama, puerto); });
      // A fixed time of day keeps the run dependent on the input alone, so a saved input can be
      // replayed.
      monitor.horaPC = [] { return std::string("10:20:30"); };
      monitor.BotonDepurarClick(true);
      // Up to four ticks, ending early when the input is used up, since further ticks would meet
      // only silence or zeros.
      for (int tick = 0; tick < 4 && in.remaining_bytes() > 0; ++tick) monitor.Timer1Timer();
      monitor.InformacionRegulador();
      control.PasoAPasoClick();
      control.SiguienteInstruccion();
      control.Run();
      // A tick between Run and Stop lets the monitor work on the state that Run leaves behind.
      monitor.Timer1Timer();
      control.Stop();
      monitor.BotonDepurarClick(false);
      debugger::EepromViewer viewer(estado, line, debugUi);
      viewer.Refrescar();
      break;
    }
  }
  return 0;
}
