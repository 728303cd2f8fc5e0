#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "debugger/debug_calls.h"
#include "debugger/debug_state.h"
#include "debugger/debug_ui.h"
#include "debugger/execution_control.h"
#include "link/comunicaciones.h"
#include "link/frames.h"
#include "project/project_model.h"

namespace veltra::debugger {

// Sends a controller frame on the communications window's link type through the debugger's
// port and leaves the answer in it; the result is 0 when nothing answered.
using EnviarTramaFn = std::function<int16_t(link::Trama&, uint8_t puerto)>;

// The run-time monitor ("Animar"): registers the controller's status bytes, the ZUR boards
// and the watch list with the library's worker and shows the cached values every tick.
class Monitor {
 public:
  static constexpr std::chrono::milliseconds kIntervaloInicial{500};
  static constexpr std::chrono::milliseconds kIncrementoIntervalo{200};
  static constexpr std::chrono::milliseconds kIntervaloMaximo{1200};

  Monitor(EstadoDepurador& estado, const link::Comunicaciones& com, project::ProjectModel& model,
          DebugCalls& calls, DebugUi& ui, ExecutionControl& control, EnviarTramaFn enviar);

  // The timer is enabled from the start: schedules the first tick.
  void Arrancar();

  // "Animar" pressed (true) or released (false).
  void BotonDepurarClick(bool pulsado);
  // Registration and unregistration of the periodic reads.
  void Aniadirreg2Click();
  void QuitarReg2Click();
  // One tick of Timer1.
  void Timer1Timer();
  // Reads the cached values into the panel and the watch grid.
  void LeerReg2Click();
  // Moves the current-instruction glyph to a line (step mode only).
  void MarcarLineaActual(int linea);
  // "Información Regulador".
  void InformacionRegulador();
  // Copies the project's ZUR codes and types into columns 0 and 3 of the ZUR grid.
  void CopiarZurs();

  std::string LeerValorTipado(uint8_t bloque, uint8_t offset, std::string_view tipo);

  std::chrono::milliseconds intervalo() const { return intervalo_; }
  // The PC's time for "Última actualización…"; tests fix it.
  std::function<std::string()> horaPC;

 private:
  void MensajeSinConexion();
  void Registrar(uint8_t bloque, uint8_t offset, uint16_t tamano);
  // A controller frame of the kind and its answer; nullopt when nothing answered.
  std::optional<link::Trama> Pedir(link::TipoTramaRegulador tipo);
  void LeerReloj();
  void LeerVersionBios();
  void LeerWatch();
  // The library's word on whether a range's cached bytes came from the controller.
  bool Leido(uint8_t bloque, uint8_t offset, int tamano);
  void LeerZurs();

  EstadoDepurador& estado_;
  const link::Comunicaciones& com_;
  project::ProjectModel& model_;
  DebugCalls& calls_;
  DebugUi& ui_;
  ExecutionControl& control_;
  EnviarTramaFn enviar_;
  std::chrono::milliseconds intervalo_ = kIntervaloInicial;
  bool enTick_ = false;
};

// The BIOS version text of an identify answer; nullopt when it leaves the label as it is.
std::optional<std::string> TextoVersionBios(const link::Trama& respuesta, bool rs);

// "Instruccion " + pc + " <-> Linea " + line.
std::string TextoPc(const std::string& pc, int linea);

}  // namespace veltra::debugger
