#pragma once

#include "compiler/program_image.h"
#include "link/settings.h"

namespace veltra::link {

// The settings the image stage reads: the program area ("parametros": "Inicio_Basic",
// "Inicio_Bios"; a value that is not an address from 0 to 65535 keeps the shipped one) and
// the main window's "CopyHexToClipBoard" switch ("Main", "SI").
compiler::AjustesImagen LeerAjustesImagen(const Utiles& utiles);

}  // namespace veltra::link
