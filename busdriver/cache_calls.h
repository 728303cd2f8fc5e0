#pragma once

#include <cstdint>
#include <string>

#include "busdriver/library.h"

namespace veltra::busdriver {

// The cached and queued calls behind the VLN2 exports; each takes the library's lock itself.
void AnadirLecturaVLN2(Library& lib, uint8_t kmx, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                       uint16_t Tamanio, uint8_t TipoComunicacion, const std::string& cadenaModem);
void LeerMemoriaVLN2(Library& lib, uint8_t kmx, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                     uint16_t Tamanio, uint8_t* buffer);
void EscribirMemoriaVLN2(Library& lib, uint8_t kmx, uint16_t codigo, uint16_t bloque,
                         uint16_t inicio, uint16_t Tamanio, const uint8_t* buffer);
void QuitarVln2(Library& lib, uint8_t kmx);
bool CogerEstadoVLN2(Library& lib, uint8_t kmx, uint16_t codigo);

}  // namespace veltra::busdriver
