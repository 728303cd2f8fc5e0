#include "shell/controller_calls.h"

#include <algorithm>

namespace veltra::shell {

namespace {

// A line with nothing on it: every request goes unanswered, reads of the cache give zeros.
class SinLinea : public link::BusCalls, public debugger::DebugCalls {
 public:
  int16_t PedirCommLibre(uint8_t, uint8_t, uint16_t, uint16_t, uint8_t, uint8_t*) override {
    return 0;
  }
  int16_t PedirCommLibreRs(uint8_t, uint8_t, uint8_t, uint32_t, uint8_t*) override { return 0; }
  // Sets the state to 0 but leaves the other two outputs as the caller had them.
  int16_t DevolverCommLibre(int16_t* estado, uint16_t*, uint8_t*) override {
    *estado = 0;
    return 1;
  }
  bool EscribirBloqueEpromRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t, uint16_t,
                                    const uint8_t*) override {
    return false;
  }
  bool EscribirByteRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t, uint8_t) override {
    return false;
  }
  void PonerMemoriACeroSifallo(bool) override {}
  void DelayEntreTranmisiones(int32_t) override {}
  void AnadirLecturaVLN2(uint8_t, uint8_t, uint16_t, uint8_t, uint16_t, uint16_t, uint8_t,
                         const char*) override {}
  void LeerMemoriaVLN2(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t tamanio,
                       uint8_t* buffer) override {
    // The buffer must have room for tamanio bytes. LeerBloqueEpromRegulador, by contrast, reports
    // false and leaves its buffer untouched.
    std::fill_n(buffer, tamanio, 0);
  }
  void EscribirMemoriaVLN2(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t,
                           const uint8_t*) override {}
  void QuitarVln2(uint8_t, uint8_t, uint16_t) override {}
  void MostrarInfoVLN2(uint8_t, uint8_t, uint16_t) override {}
  bool LeerBloqueEpromRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t, uint16_t,
                                uint8_t*) override {
    return false;
  }
};

}  // namespace

ControllerCalls sinLinea() {
  // Static because the result holds plain pointers to it, which must stay valid after the return.
  static SinLinea linea;
  return {&linea, &linea, ""};
}

}  // namespace veltra::shell
