#pragma once

#include <string>

#include "busdriver/info_tables.h"

namespace veltra::busdriver {

// Shows one of the library's message boxes: a modal box when the calling thread runs a
// Qt GUI application, else the text and a newline on standard error.
void MostrarMensaje(const std::string& text);

// Shows the modal diagnostics window when the calling thread runs a Qt GUI application;
// false when there is none.
bool MostrarVentanaInfo(const InfoVentana& info, FuenteInfo& fuente);

// Lets a Qt GUI host's event queue run; nothing to do without one.
void ProcesarMensajes();

}  // namespace veltra::busdriver
