#pragma once

#include <filesystem>

#include "project/project_file.h"
#include "project/project_model.h"
#include "util/user_interface.h"

namespace veltra::project {

// What the project commands need from the IDE around them: editor windows, the debugger's
// animation and its ZUR status grid. Headless hosts keep the defaults, which do nothing.
class ProjectHost {
 public:
  virtual ~ProjectHost() = default;
  virtual void closeAllEditors() {}
  virtual void openEditor(const std::filesystem::path& /*file*/) {}
  virtual void saveAllEditors() {}
  virtual void stopAnimation() {}
  virtual void rebuildZurStatus() {}
  virtual void setProjectCaption(const std::string& /*caption*/) {}
  // Saves the document of `current` (opened first when no window holds it) under `target`,
  // so that the window now shows the new file. Without editor windows the file is copied.
  virtual bool saveEditorAs(const std::filesystem::path& current,
                            const std::filesystem::path& target);
};

// Whether a project is open (FicheroProyecto not blank).
bool tieneProyecto(const ProjectModel& model);

// "Nuevo" on a path already chosen: checks the name and extension, asks before replacing
// an existing project, clears the model, creates the project file and missing companions,
// and saves. False when the command stopped; its message has been shown.
bool nuevoProyecto(ProjectModel& model, const std::filesystem::path& chosen,
                   util::UserInterface& ui, ProjectHost& host);

// "Abrir" on a path already chosen: reads the project and opens its main source. A file
// that is missing or no ".kvx" is refused with its message before anything changes.
bool abrirProyecto(ProjectModel& model, const std::filesystem::path& chosen,
                   util::UserInterface& ui, ProjectHost& host, const WatchRestorer& restorer = {});

// "Guardar": writes the project file and saves every open editor.
bool guardarProyecto(ProjectModel& model, util::UserInterface& ui, ProjectHost& host);

// "Guardar Como" on a path already chosen: asks before replacing an existing file, writes
// the project under the new name, then saves the .txt and .bas companions under it. When
// the project file cannot be written the model keeps its old name and nothing else is
// touched.
bool guardarComo(ProjectModel& model, const std::filesystem::path& chosen, util::UserInterface& ui,
                 ProjectHost& host);

}  // namespace veltra::project
