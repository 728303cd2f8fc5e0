#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/final_code.h"

namespace veltra::debugger {

// The text of a watched value, the state or the program counter that could not be read.
inline constexpr const char* kNoLeido = "?";

// One row of the ZUR grid SGDebugZur: "Código", "Estado", "Comunica", "Tipo ", "Pto 1".."Pto 8".
using FilaZur = std::array<std::string, 12>;

// The texts of the debug panel and the status bar that the monitor and the commands fill.
struct PanelDepuracion {
  std::string LabelCodigoRegulador = "-";
  std::string LabelHora = "-";
  std::string LabelVersBios = "-";
  std::string LabelEstadoregulador = "-";
  std::string LabelPc = "-";
  std::string LabelVersionbasic = "-";
  std::string PcTexto;  // the program counter as read, and its source line
  int LineaPc = 0;
  // The state and the program counter of the last tick came from the controller.
  bool EstadoLeido = false;
  // The controller's clock as it answered this tick, "YYYY-MM-DDTHH:MM:SS"; empty when it
  // did not (LabelHora keeps the last answer).
  std::string FechaRegulador;
  std::string Label4;  // time of the last update
  bool Label4Visible = false;
  std::string BarraEstado3;         // status-bar panel 3: controller state
  std::string BarraEstado4;         // status-bar panel 4: "PASO A PASO", F6 target
  std::vector<FilaZur> SGDebugZur;  // rows 1..n; the header row is implicit
};

// The state the monitor, the execution commands and the EEPROM viewer share.
struct EstadoDepurador {
  // The controller chosen in the communications window and its link.
  uint8_t PuertoDepurador = 0;
  uint16_t CodigoDepurador = 0;
  bool rs = true;

  bool animando = false;       // "Animar" is down
  bool cerrando = false;       // the program is being left
  int ultimaLineaMarcada = 0;  // editor line with the current-instruction glyph, 0 = none

  // "Stop", "Run", "Reset", "Paso a Paso" and "Refrescar EEPROM" are shown once the
  // communications window closed with a controller found.
  bool botonesVisibles = false;
  bool pasoAPaso = false;  // "Paso a Paso" is down

  // Breakpoint slots 1..5 as source lines, 0 = empty; uploaded by the monitor when changed.
  std::array<int32_t, 5> PuntosParada{};
  bool puntosCambiados = false;
  // The instruction indices last written straight into the slots, once any were.
  std::optional<std::array<int32_t, 5>> PuntosEnviados;

  // The last compilation's final instruction list: program counter to source line.
  const std::vector<compiler::TCodigoFinal>* ListaFinal = nullptr;

  PanelDepuracion panel;
};

}  // namespace veltra::debugger
