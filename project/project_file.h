#pragma once

#include <functional>
#include <string>

#include "project/project_model.h"
#include "util/user_interface.h"

namespace veltra::project {

// Restores one watched name when a project is opened. The debugger plugs in its
// MarcarVariableDepuracion; by default the model marks the name itself.
using WatchRestorer = std::function<void(ProjectModel&, const std::string& nombre)>;

// Writes every key of the project to FicheroProyecto in one atomic save, keeping the keys
// of an existing file that are not ours. Clears ProyectoModificado; without an open
// project nothing is written. On failure shows "Error en Fichero: " + path once, leaves
// the old file and ProyectoModificado as they were and returns false.
bool writeProjectFile(ProjectModel& model, util::UserInterface& ui);

// Fills the model from FicheroProyecto. A missing or unreadable file shows
// "No se ha encontrado el fichero " + path and returns false with the model untouched.
bool readProjectFile(ProjectModel& model, util::UserInterface& ui,
                     const WatchRestorer& restorer = {});

}  // namespace veltra::project
