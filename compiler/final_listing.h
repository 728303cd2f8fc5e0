#pragma once

#include <string>
#include <vector>

#include "compiler/final_code.h"
#include "compiler/line_recycler.h"
#include "compiler/symbol_table.h"

namespace veltra::compiler {

// Appends the instruction listing of the "Código Final" pane: each instruction from its
// position, under a header for each source line it is the first of.
void listarInstrucciones(const std::vector<TCodigoFinal>& lista, const SymbolTable& tabla,
                         std::vector<std::string>& pane, LineRecycler& lineas);

}  // namespace veltra::compiler
