#pragma once

#include <array>
#include <cstdint>

#include "busdriver/library.h"

namespace veltra::busdriver {

// The ZUR calls behind the exports; each takes the library's lock itself.
int16_t AnadirZUR(Library& lib, uint8_t Puerto, uint8_t Codigo,
                  const std::array<uint8_t, 4>& placas);
void PonerValorZUR(Library& lib, uint8_t Puerto, uint8_t Codigo, int32_t punto, uint16_t valor);
void PonerValoresZURS(Library& lib, uint8_t Puerto, uint8_t Codigo,
                      const std::array<uint16_t, 8>& valores);
// False when the unit is not registered.
bool CogerValoresZURS(Library& lib, uint8_t Puerto, uint8_t Codigo,
                      std::array<uint16_t, 8>& valores);
void PonerEstadoZur(Library& lib, uint8_t Puerto, uint8_t Codigo, bool Presente, bool EnteradoReset,
                    bool InhibirSalidas);
int16_t CogerEstadoZur(Library& lib, uint8_t Puerto, uint8_t Codigo);

}  // namespace veltra::busdriver
