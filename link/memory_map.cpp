/*
 * Turns an interpreter state number into its display name, checking the range before it indexes
 * the table.
 */
#include "link/memory_map.h"

namespace veltra::link {

std::string NombreEstado(int estado) {
  static constexpr const char* kNombres[] = {
      "STOP", "RUN", "RESETEA PC", "GOTO_PC", "PROGRAM CRC ERROR", "ERROR PC > NUM_INSTRUCCIONES"};
  if (estado < 0 || estado > 5) return "No comunica";
  return kNombres[estado];
}

}  // namespace veltra::link
