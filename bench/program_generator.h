#pragma once

#include <string>

namespace veltra::bench {

// A valid BASIC program of about `statements` statements: declarations, SUBs with
// parameters, then a main program cycling through expressions, IF/ELSE, WHILE and FOR
// nesting, SUB and library calls and PRINT.
std::string generarPrograma(int statements);

}  // namespace veltra::bench
