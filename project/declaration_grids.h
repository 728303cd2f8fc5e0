#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_model.h"

namespace veltra::project {

// The I/O panel's grids over the project model: what each cell shows, which cells the
// user may type into, and what typing does. Rows are slots (0-based); the header row is
// the grid's own.
enum class Rejilla {
  SGZurs,
  SGPtosZur,
  SGChar,
  SGByte,
  SGInteger,
  SGLong,
  SGFloat,
  SGTemporizadores,
  SGHorarios,
};

// Columns of the variable grids and of SGPtosZur.
inline constexpr int kColNombre = 1;
inline constexpr int kColDescripcion = 2;
inline constexpr int kColBloque = 3;
inline constexpr int kColOffset = 4;
inline constexpr int kColMarcaTexto = 5;
inline constexpr int kColMarcaDebug = 6;
// SGTemporizadores' count column; SGHorarios' mask and letters columns.
inline constexpr int kColConteo = 3;
inline constexpr int kColMascara = 6;
inline constexpr int kColLetras = 7;

std::string_view nombreRejilla(Rejilla rejilla);
const std::vector<std::string_view>& cabeceras(Rejilla rejilla);
size_t filas(const ProjectModel& model, Rejilla rejilla);

// The five variable grids and SGPtosZur hold watchable slots; null for the others.
VariableTable* tablaVariables(ProjectModel& model, Rejilla rejilla);
const VariableTable* tablaVariables(const ProjectModel& model, Rejilla rejilla);
bool tieneMarcaDebug(Rejilla rejilla);

// Text of a cell; column 6 of a watchable grid is the flag and shows no text.
std::string celda(const ProjectModel& model, Rejilla rejilla, size_t slot, int col);
// Whether the slot's debug flag is set (false for grids without one).
bool marcada(const ProjectModel& model, Rejilla rejilla, size_t slot);

// Whether the user may type into the cell: names and descriptions of unmarked slots,
// every timer column but the number; never the units or the schedules (their dialogs
// edit them).
bool editable(const ProjectModel& model, Rejilla rejilla, size_t slot, int col);

// Typing into a cell: the text is kept as the project file can hold it, the project is
// marked modified, a name is repaired (validarNombre) and an emptied timer count becomes
// "0". False, with nothing changed, when the cell is not editable.
bool escribirCelda(ProjectModel& model, Rejilla rejilla, size_t slot, int col,
                   std::string_view texto);

// A click on an "Incluir en Debug" column: toggles the slot's watch mark, adding or
// removing its watch-list row. False when nothing changed (no name, or not watchable).
bool alternarMarcaDebug(ProjectModel& model, Rejilla rejilla, size_t slot);

// The name cell of a slot of any grid with names; null for SGZurs.
std::string* celdaNombre(ProjectModel& model, Rejilla rejilla, size_t slot);

// Text as the project file and the compiler hold it: characters Windows-1252 has no
// place for become "?".
std::string textoAlmacenable(std::string_view utf8);

}  // namespace veltra::project
