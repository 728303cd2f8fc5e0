#pragma once

#include <string>
#include <string_view>

namespace veltra::cli {

// A message of the engines as a console shows it: its line breaks ("\r\n", "\n\r", "\r") as
// "\n", without the IDE's key and menu hints ("F10 para conectar", "Programa->Transferir"),
// which mean nothing here.
std::string TextoConsola(std::string_view text);

// Whether a line is one of those hints.
bool EsAyudaDelIde(std::string_view line);

}  // namespace veltra::cli
