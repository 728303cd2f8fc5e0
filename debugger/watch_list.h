#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "debugger/debug_calls.h"
#include "debugger/debug_state.h"
#include "debugger/debug_ui.h"
#include "project/project_file.h"
#include "project/project_model.h"

namespace veltra::debugger {

// The watch grid's pop-up menu over the project's watch list (SGDatos, rows 1-based).
class WatchList {
 public:
  WatchList(EstadoDepurador& estado, project::ProjectModel& model, DebugCalls& calls, DebugUi& ui)
      : estado_(estado), model_(model), calls_(calls), ui_(ui) {}

  // "Modificar Valor" on a row: asks the new value and queues its write; the grid shows
  // the value read back on the next tick.
  void ModificarValor(size_t fila);
  // "Quitar de la lista": clears the variable's "Incluir en Debug" mark, which removes it.
  void QuitarDeLaLista(size_t fila);

 private:
  EstadoDepurador& estado_;
  project::ProjectModel& model_;
  DebugCalls& calls_;
  DebugUi& ui_;
};

// Restores one watched name of an opened project: the first of SGChar, SGByte, SGInteger,
// SGFloat, SGLong and SGPtosZur that holds it gets its mark and its row. Blank names and
// names found nowhere change nothing.
void MarcarVariableDepuracion(project::ProjectModel& model, const std::string& nombre);

// The hook for readProjectFile.
project::WatchRestorer RestauradorWatch();
// The same, also noting the names no variable table holds (a DIM variable of the program has
// no fixed address to watch), so that the host can say they are skipped.
project::WatchRestorer RestauradorWatch(std::vector<std::string>& omitidas);

}  // namespace veltra::debugger
