#pragma once

#include <cstdint>

namespace veltra::debugger {

// The library exports the debugger uses, behind an interface so tests can stand a scripted
// controller in their place and the CLI can make queued writes direct. Arguments as the
// exports take them.
class DebugCalls {
 public:
  virtual ~DebugCalls() = default;
  virtual void PonerMemoriACeroSifallo(bool aCero) = 0;
  virtual void DelayEntreTranmisiones(int32_t delay) = 0;
  virtual void AnadirLecturaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint8_t bloque,
                                 uint16_t inicio, uint16_t tamanio, uint8_t tipoComunicacion,
                                 const char* cadenaModem) = 0;
  virtual void LeerMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                               uint16_t inicio, uint16_t tamanio, uint8_t* buffer) = 0;
  virtual void EscribirMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                                   uint16_t inicio, uint16_t tamanio, const uint8_t* buffer) = 0;
  virtual void QuitarVln2(uint8_t kmx, uint8_t canal, uint16_t codigo) = 0;
  virtual void MostrarInfoVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo) = 0;
  virtual bool EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                     uint16_t inicio, uint8_t dato) = 0;
  virtual bool LeerBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, uint16_t tamano, uint8_t* buffer) = 0;

  // Whether what LeerMemoriaVLN2 gives for the range came from the controller: false before
  // its first refresh and while its refreshes fail. The library's cache tells little of this,
  // so by default every read counts.
  virtual bool RangeRead(uint8_t /*kmx*/, uint16_t /*codigo*/, uint16_t /*bloque*/,
                         uint16_t /*inicio*/, uint16_t /*tamanio*/) {
    return true;
  }
};

// The real thing: libDriverQ5.so's exports (link target veltra_debugger_driverq5).
DebugCalls& DriverQ5Debug();

}  // namespace veltra::debugger
