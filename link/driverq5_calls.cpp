/*
 * Connects the BusCalls interface to the global functions of the bus library, passing arguments
 * and results through unchanged. DriverQ5 hands out the one shared object, which holds no state of
 * its own.
 */
#include "busdriver/driverq5.h"
#include "link/bus_calls.h"

namespace veltra::link {

namespace {

class DriverQ5Calls : public BusCalls {
 public:
  int16_t PedirCommLibre(uint8_t kmx, uint8_t canal, uint16_t bitsTx, uint16_t bitsRx,
                         uint8_t reintentos, uint8_t* buffer) override {
    // The leading :: picks the library function. Without it the name would resolve to this method,
    // which would call itself without end; the same holds for the other methods.
    return ::PedirCommLibre(kmx, canal, bitsTx, bitsRx, reintentos, buffer);
  }
  int16_t PedirCommLibreRs(uint8_t kmx, uint8_t tamTx, uint8_t tamRx, uint32_t timeout,
                           uint8_t* buffer) override {
    return ::PedirCommLibreRs(kmx, tamTx, tamRx, timeout, buffer);
  }
  int16_t DevolverCommLibre(int16_t* estado, uint16_t* bitsRx, uint8_t* buffer) override {
    return ::DevolverCommLibre(estado, bitsRx, buffer);
  }
  bool EscribirBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t tamano,
                                    const uint8_t* buffer) override {
    return ::EscribirBloqueEpromRegulador(kmx, rs, codigo, bloque, inicio, tamano, buffer);
  }
  bool EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                             uint8_t dato) override {
    return ::EscribirByteRegulador(kmx, rs, codigo, bloque, inicio, dato);
  }
};

}  // namespace

BusCalls& DriverQ5() {
  // Built on the first call and kept until the program ends, so a caller may hold on to the
  // reference.
  static DriverQ5Calls calls;
  return calls;
}

}  // namespace veltra::link
