#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/final_code.h"

namespace veltra::compiler {

// The listings a compilation writes; a host that shows or saves fewer spares their work.
// The "Compilador" pane is always written.
struct Listings {
  bool parser = true;        // the "Parser" pane
  bool intermediate = true;  // "Código intermedio"
  bool finalCode = true;     // "Código Final": symbols and instructions
  bool memo = true;          // Memo1, the image's data listing
};

// An error as editors and scripts take it: where it stands in the source (line 0: nowhere
// in it) and its text.
struct Diagnostico {
  int32_t linea = 0;
  int32_t columna = 0;
  std::string texto;
};

// What the last compilation leaves for its host: the output panes (a line per entry), the
// final instructions, the failure and its errors. The image goes to the host's buffer.
struct Resultado {
  std::vector<std::string> Compilador;
  std::vector<std::string> Parser;
  std::vector<std::string> CodigoIntermedio;
  std::vector<std::string> CodigoFinal;
  std::vector<std::string> Memo1;        // the image's data listing
  std::vector<TCodigoFinal> ListaFinal;  // position k is element k - 1
  int32_t InicioInstrucciones = 0;       // where the image's instruction area starts
  bool FalloCompilacion = false;
  // The errors the panes or a message showed, in order.
  std::vector<Diagnostico> Diagnosticos;

  // An error that fails the compilation.
  void fallo(Diagnostico diagnostico) {
    FalloCompilacion = true;
    Diagnosticos.push_back(std::move(diagnostico));
  }
};

}  // namespace veltra::compiler
