#pragma once

#include <cstdint>

namespace veltra::link {

// The library exports the controller link calls, behind an interface so tests can stand a
// scripted controller in their place. Arguments as the exports take them.
class BusCalls {
 public:
  virtual ~BusCalls() = default;
  virtual int16_t PedirCommLibre(uint8_t kmx, uint8_t canal, uint16_t bitsTx, uint16_t bitsRx,
                                 uint8_t reintentos, uint8_t* buffer) = 0;
  virtual int16_t PedirCommLibreRs(uint8_t kmx, uint8_t tamTx, uint8_t tamRx, uint32_t timeout,
                                   uint8_t* buffer) = 0;
  virtual int16_t DevolverCommLibre(int16_t* estado, uint16_t* bitsRx, uint8_t* buffer) = 0;
  virtual bool EscribirBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                            uint16_t inicio, uint16_t tamano,
                                            const uint8_t* buffer) = 0;
  virtual bool EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                     uint16_t inicio, uint8_t dato) = 0;
};

// The real thing: libDriverQ5.so's exports (link target veltra_link_driverq5).
BusCalls& DriverQ5();

}  // namespace veltra::link
