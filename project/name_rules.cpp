/*
 * Makes a slot's name declarable by editing its cell in place until it passes every test. Each
 * repair restarts the loop, so a changed name is checked again from the beginning, against the
 * reserved names and the name cells of the grids in kConNombre.
 */
#include "project/name_rules.h"

#include <algorithm>

#include "util/ini_file.h"

namespace veltra::project {

namespace {

constexpr Rejilla kConNombre[] = {Rejilla::SGChar,           Rejilla::SGByte,    Rejilla::SGInteger,
                                  Rejilla::SGLong,           Rejilla::SGFloat,   Rejilla::SGPtosZur,
                                  Rejilla::SGTemporizadores, Rejilla::SGHorarios};

// Matches among the reserved names and every name cell, the edited one included.
size_t coincidencias(ProjectModel& model, std::string_view nombre) {
  size_t count = static_cast<size_t>(
      std::count_if(kNombresReservados.begin(), kNombresReservados.end(),
                    [&](std::string_view r) { return util::equalsIgnoringCase(r, nombre); }));
  for (Rejilla rejilla : kConNombre) {
    for (size_t s = 0; s < filas(model, rejilla); ++s) {
      // celdaNombre cannot give null here: the grids listed all have names and s stays below
      // filas.
      if (util::equalsIgnoringCase(util::trimBlanks(*celdaNombre(model, rejilla, s)), nombre))
        ++count;
    }
  }
  return count;
}

}  // namespace

void validarNombre(ProjectModel& model, Rejilla rejilla, size_t slot) {
  std::string* cell = celdaNombre(model, rejilla, slot);
  if (cell == nullptr) return;
  for (;;) {
    std::erase(*cell, ' ');
    *cell = std::string(util::trimBlanks(*cell));
    // This view points into the cell, so it is stale after the insert or push_back below; each
    // pass takes it anew.
    const std::string_view nombre = *cell;
    if (nombre.empty()) return;
    if (nombre.front() >= '0' && nombre.front() <= '9') {
      cell->insert(0, "Variable");
      continue;
    }
    // The cell matches itself once, so 1 means unique. "on" also matches the reserved "ON", which
    // makes 2, and becomes "on_".
    if (coincidencias(model, nombre) <= 1) return;
    cell->push_back('_');
  }
}

}  // namespace veltra::project
