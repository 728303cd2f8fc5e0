/*
 * Sends a built frame over the line in use and checks its answer, with the small log, progress and
 * window helpers the engines share. EnviarTrama leaves the answer in the same buffer that held the
 * request. On QC5 its result covers the request to the KMX, so RespuestaCompleta must follow,
 * before another exchange, to learn whether the controller replied.
 */
#include <cstdio>

#include "link/controller_link.h"

namespace veltra::link {

namespace {

// DevolverCommLibre answers at once in the library; a stand-in that never does must not
// hang the window.
constexpr int kMaxDevoluciones = 100;

}  // namespace

std::string Hex4(uint32_t valor) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04X", static_cast<unsigned>(valor));
  return texto;
}

int16_t ControllerLink::EnviarTrama(Trama& trama) {
  return EnviarTrama(trama, com_.numeroPuerto());
}

int16_t ControllerLink::EnviarTrama(Trama& trama, uint8_t puerto) {
  try {
    if (com_.esRS()) {
      // The RS call counts bytes, so an 80-bit answer is asked for as 10.
      return bus_.PedirCommLibreRs(puerto, static_cast<uint8_t>(trama.txBits / 8),
                                   static_cast<uint8_t>(trama.rxBits / 8),
                                   static_cast<uint32_t>(com_.EsperaRs), trama.buffer.data());
    }
    return bus_.PedirCommLibre(puerto, 0, trama.txBits, trama.rxBits,
                               static_cast<uint8_t>(com_.EsperaQ5 & 0xFF), trama.buffer.data());
  } catch (...) {
    return 0;
  }
}

bool ControllerLink::RespuestaCompleta(Trama& trama) {
  for (int vez = 0; vez < kMaxDevoluciones; ++vez) {
    int16_t estado = 0;
    // Set again on each turn, because the call can overwrite it through the pointer.
    uint16_t bits = trama.rxBits;
    int16_t resultado = 0;
    try {
      resultado = bus_.DevolverCommLibre(&estado, &bits, trama.buffer.data());
    } catch (...) {
      return false;
    }
    // Zero means nothing to hand over yet, so the loop asks again. Otherwise bit 7 of the state
    // marks a complete answer.
    if (resultado != 0) return (estado & 0x80) != 0;
    ui_.processEvents();
  }
  return false;
}

void ControllerLink::LogDwx(int16_t resultado) {
  if (!com_.esRS() && resultado == 0) Log("DWX no comunica. Error.");
}

void ControllerLink::HabilitarControles(bool habilitados) {
  com_.ControlesHabilitados = habilitados;
  ui_.controlsEnabled(habilitados);
}

void ControllerLink::ActualizarBotones() {
  ui_.foundListChanged(com_.ListaCodigos);
}

void ControllerLink::Progreso(int posicion, int maximo) {
  progreso_ = posicion;
  maximo_ = maximo;
  ui_.setProgress(posicion, maximo);
}

}  // namespace veltra::link
