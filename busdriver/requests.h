#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace veltra::busdriver {

// One read request, cached block or queued write.
struct TAccesoRegulador {
  uint8_t Puerto = 0;
  uint16_t Codigo = 0;
  uint8_t Bloque = 0;
  uint16_t Inicio = 0;
  uint16_t Tamanio = 0;
  int32_t EstadoVLN = 0;
  std::array<uint8_t, 31> Valor{};
};

// Inserts after every request that sorts before or equal (Codigo, Bloque, Inicio).
void InsertarPeticion(std::vector<TAccesoRegulador>& lista, const TAccesoRegulador& peticion);

// Merges sorted requests into cached blocks of at most 24 bytes, all data zero.
std::vector<TAccesoRegulador> FusionarPeticiones(const std::vector<TAccesoRegulador>& peticiones);

}  // namespace veltra::busdriver
