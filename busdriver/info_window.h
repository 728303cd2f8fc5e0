#pragma once

#include <cstdint>
#include <string>

#include "busdriver/info_tables.h"
#include "busdriver/library.h"

namespace veltra::busdriver {

// Copies the lists under the lock and turns them into text outside it.
InfoVentana CopiarInfo(Library& lib, uint8_t puerto);
TablaInfo CopiarLecturas(Library& lib, uint8_t puerto);
// The three tables as plain text, for hosts without a Qt GUI.
std::string TextoInfo(const InfoVentana& info);
void MostrarInfoVLN2(Library& lib, uint8_t kmx);

}  // namespace veltra::busdriver
