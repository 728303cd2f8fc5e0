#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/debug_calls.h"
#include "debugger/debug_state.h"
#include "debugger/debug_ui.h"

namespace veltra::debugger {

// The EEPROM tab: bytes 224 to 1023 as 80 rows of ten decimal values, read on request in
// 10-byte pieces through the library's blocking EEPROM call.
class EepromViewer {
 public:
  static constexpr int kFilas = 80;
  static constexpr int kColumnas = 11;
  static constexpr uint16_t kInicio = 224;
  static constexpr uint16_t kFinLecturas = 1034;  // reads go up to address 1024
  static constexpr uint16_t kPaso = 10;

  // Row 0 is the header, column 0 the row label.
  using Rejilla = std::array<std::array<std::string, kColumnas>, kFilas + 1>;

  EepromViewer(EstadoDepurador& estado, DebugCalls& calls, DebugUi& ui);

  // "Refrescar EEPROM"; only while the button is visible.
  void Refrescar();
  // Attempts per 10-byte read before its row is given up (one, as the viewer always did;
  // a host on a lossy line may ask for more).
  void setIntentosPorLectura(int intentos) { intentos_ = intentos < 1 ? 1 : intentos; }
  // The rows (1..80) the last refresh could not read.
  const std::vector<int>& FilasSinLeer() const { return filasSinLeer_; }
  // "Detener": the refresh ends after the read in progress.
  void Detener() { detener_ = true; }
  // A click on a data cell puts "row column" in the main window's caption.
  void ClickCelda(int fila, int columna);

  const Rejilla& SGEEprom() const { return grid_; }
  // "Refrescar EEPROM"'s caption, which doubles as the progress display.
  const std::string& caption() const { return caption_; }

 private:
  EstadoDepurador& estado_;
  DebugCalls& calls_;
  DebugUi& ui_;
  Rejilla grid_;
  std::string caption_ = "Refrescar EEPROM";
  bool detener_ = false;
  int intentos_ = 1;
  std::vector<int> filasSinLeer_;
};

}  // namespace veltra::debugger
