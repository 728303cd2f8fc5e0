#pragma once

#include <string>
#include <vector>

namespace veltra::busdriver {

// The diagnostics window's contents as text; shared with the Qt module, so no library types.
struct TablaInfo {
  std::vector<std::string> cabecera;
  std::vector<std::vector<std::string>> filas;
};

struct InfoVentana {
  std::string titulo;  // "Puerto comm" and the port number
  TablaInfo Escrituras;
  TablaInfo Peticiones;
  TablaInfo Lecturas;
};

// What the open window asks the library for on every refresh.
class FuenteInfo {
 public:
  virtual ~FuenteInfo() = default;
  virtual TablaInfo Lecturas() = 0;
  virtual bool Saliendo() = 0;
};

}  // namespace veltra::busdriver
