/*
 * Forwards the debugger's library calls to the bus driver's global functions, so that the engines
 * depend on an interface and not on the driver. The adapter holds no data of its own:
 * registrations, cached bytes and link states stay in the library. Arguments and results pass
 * through unchanged, except in RangeRead, which derives its answer from the controller's link
 * state.
 */
#include "busdriver/driverq5.h"
#include "debugger/debug_calls.h"

namespace veltra::debugger {

namespace {

class DriverQ5DebugCalls : public DebugCalls {
 public:
  // The leading :: picks the library's global function; without it the name would find this method
  // again and recurse without end.
  void PonerMemoriACeroSifallo(bool aCero) override { ::PonerMemoriACeroSifallo(aCero); }
  void DelayEntreTranmisiones(int32_t delay) override { ::DelayEntreTranmisiones(delay); }
  void AnadirLecturaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint8_t bloque,
                         uint16_t inicio, uint16_t tamanio, uint8_t tipo,
                         const char* modem) override {
    ::AnadirLecturaVLN2(kmx, canal, codigo, bloque, inicio, tamanio, tipo, modem);
  }
  void LeerMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                       uint16_t inicio, uint16_t tamanio, uint8_t* buffer) override {
    ::LeerMemoriaVLN2(kmx, canal, codigo, bloque, inicio, tamanio, buffer);
  }
  void EscribirMemoriaVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque,
                           uint16_t inicio, uint16_t tamanio, const uint8_t* buffer) override {
    ::EscribirMemoriaVLN2(kmx, canal, codigo, bloque, inicio, tamanio, buffer);
  }
  void QuitarVln2(uint8_t kmx, uint8_t canal, uint16_t codigo) override {
    ::QuitarVln2(kmx, canal, codigo);
  }
  void MostrarInfoVLN2(uint8_t kmx, uint8_t canal, uint16_t codigo) override {
    ::MostrarInfoVLN2(kmx, canal, codigo);
  }
  bool EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                             uint8_t dato) override {
    // Anything the library throws passes through here, so callers have to catch it themselves.
    return ::EscribirByteRegulador(kmx, rs, codigo, bloque, inicio, dato);
  }
  bool LeerBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                uint16_t inicio, uint16_t tamano, uint8_t* buffer) override {
    return ::LeerBloqueEpromRegulador(kmx, rs, codigo, bloque, inicio, tamano, buffer);
  }
  // The library keeps one link state per controller: the refreshes of its first cached block
  // have not failed three times in a row. It takes the code as one byte.
  bool RangeRead(uint8_t kmx, uint16_t codigo, uint16_t, uint16_t, uint16_t) override {
    // A code above 255 counts as read without asking, since the cast would turn 300 into 44 and
    // query another controller. Block, offset and size play no part.
    return codigo > 0xFF || ::CogerEstadoVLN2(kmx, static_cast<uint8_t>(codigo));
  }
};

}  // namespace

DebugCalls& DriverQ5Debug() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static DriverQ5DebugCalls calls;
  return calls;
}

}  // namespace veltra::debugger
