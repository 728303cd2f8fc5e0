/*
 * Fills a text grid from the controller's EEPROM, one blocking 10-byte read per row. The host's
 * queue runs before each row, which is when a click on stop can set the flag that ends the loop.
 * Rows that fail are listed by number and keep the text they had.
 */
#include "debugger/eeprom_viewer.h"

#include "link/settings.h"

namespace veltra::debugger {

EepromViewer::EepromViewer(EstadoDepurador& estado, DebugCalls& calls, DebugUi& ui)
    : estado_(estado), calls_(calls), ui_(ui) {
  // Label and heading add up to the distance from address 224: row 3 (label 20) and column 5
  // (heading 4) hold address 248.
  for (int c = 1; c < kColumnas; ++c) grid_[0][static_cast<size_t>(c)] = std::to_string(c - 1);
  for (int r = 1; r <= kFilas; ++r) {
    grid_[static_cast<size_t>(r)][0] =
        link::RellenarIzquierda(4, std::to_string(10 * (r - 1)), ' ');
  }
}

void EepromViewer::Refrescar() {
  if (!estado_.botonesVisibles) return;
  // A stop asked for before this point is forgotten.
  detener_ = false;
  filasSinLeer_.clear();
  int fila = 1;
  for (uint32_t direccion = kInicio; direccion < kFinLecturas; direccion += kPaso, ++fila) {
    if (estado_.cerrando) return;
    ui_.processEvents();
    uint8_t bytes[kPaso] = {};
    bool leido = false;
    for (int intento = 1; intento <= intentos_ && !leido; ++intento) {
      try {
        leido = calls_.LeerBloqueEpromRegulador(estado_.PuertoDepurador, estado_.rs,
                                                estado_.CodigoDepurador, 0,
                                                static_cast<uint16_t>(direccion), kPaso, bytes);
      } catch (...) {
        leido = false;
      }
    }
    if (!leido && fila <= kFilas) filasSinLeer_.push_back(fila);
    if (leido) {
      // The last read lies past the grid: made, not shown.
      if (fila <= kFilas) {
        for (int c = 1; c < kColumnas; ++c) {
          grid_[static_cast<size_t>(fila)][static_cast<size_t>(c)] = std::to_string(bytes[c - 1]);
        }
      }
      caption_ = std::to_string(direccion - kInicio);
      ui_.eepromChanged();
    }
    if (detener_) {
      // The break skips the loop's own increment, so this one keeps fila - 1 the last row tried.
      ++fila;
      break;
    }
  }
  ui_.processEvents();
  const int ultima = fila - 1;
  // Stopped at row 12, columns 5 to 10 of that row become dots. A full pass ends with ultima at 81
  // and marks nothing.
  if (ultima >= 1 && ultima <= kFilas) {
    for (int c = 5; c < kColumnas; ++c)
      grid_[static_cast<size_t>(ultima)][static_cast<size_t>(c)] = ".";
  }
  caption_ = "Actualizar";
  ui_.eepromChanged();
}

void EepromViewer::ClickCelda(int fila, int columna) {
  if (!estado_.botonesVisibles || fila <= 0 || columna <= 0) return;
  ui_.setCaption(std::to_string(fila) + " " + std::to_string(columna));
}

}  // namespace veltra::debugger
