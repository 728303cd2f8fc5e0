#pragma once

#include <cstdint>

#include "busdriver/library.h"

namespace veltra::busdriver {

// The host's own exchanges on the line between the worker's requests.
int16_t PedirCommLibre(Library& lib, uint8_t kmx, uint16_t BitsTX, uint16_t BitsRX,
                       uint8_t Reintentos, uint8_t* Buffer);
int16_t DevolverCommLibre(Library& lib, int16_t& Estado, uint16_t BitsRX, uint8_t* Buffer);
int16_t PedirCommLibreRs(Library& lib, uint8_t kmx, uint8_t TamTX, uint8_t TamRx, uint32_t Timeout,
                         uint8_t* Buffer);

}  // namespace veltra::busdriver
