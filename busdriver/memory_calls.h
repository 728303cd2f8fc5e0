/*
 * Declares the calls that read and write blocks of regulator and KMX memory, plus a reset and a
 * failure query for one KMX. Each works on the Library passed in and picks the device by kmx,
 * while inicio and tamano give the range. Reads fill the caller's buffer and writes take it as
 * const; apart from that, the caller gets back a bare bool at most.
 */
#pragma once

#include <cstdint>

#include "busdriver/library.h"

namespace veltra::busdriver {

// The blocking memory calls behind the exports; each takes the library's lock itself.
bool LeerRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                   uint16_t inicio, uint16_t tamano, uint8_t* buffer);
bool EscribirRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                       uint16_t inicio, uint16_t tamano, const uint8_t* buffer);

// Takes the same parameter types as LeerRegulador, so the compiler cannot notice when one is
// called for the other.
bool LeerBloqueMemoriaRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                uint16_t inicio, uint16_t tamano, uint8_t* buffer);
bool EscribirBloqueMemoriaRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo,
                                    uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                    const uint8_t* buffer);
bool LeerBloqueEpromRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint16_t inicio,
                              uint16_t tamano, uint8_t* buffer);
bool EscribirBloqueEpromRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo,
                                  uint16_t inicio, uint16_t tamano, const uint8_t* buffer);
bool LeerBloqueEpromKMX(Library& lib, uint8_t kmx, uint16_t inicio, uint16_t tamano,
                        uint8_t* buffer);
bool EscribirBloqueEpromKMX(Library& lib, uint8_t kmx, uint16_t inicio, uint16_t tamano,
                            const uint8_t* buffer);
void ResetKMX(Library& lib, uint8_t kmx);
bool FalloKMX(Library& lib, uint8_t kmx);

}  // namespace veltra::busdriver
