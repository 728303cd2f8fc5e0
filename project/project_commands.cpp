#include "project/project_commands.h"

#include <fstream>

#include "util/ini_file.h"

namespace veltra::project {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool createEmptyFile(const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out);
}

void listCompanions(ProjectModel& model) {
  model.ficheros = {model.companion(".bas").filename().string(),
                    model.companion(".txt").filename().string()};
}

}  // namespace

bool nuevoProyecto(ProjectModel& model, const fs::path& chosen, util::UserInterface& ui,
                   ProjectHost& host) {
  host.closeAllEditors();
  fs::path path = chosen;
  if (util::trimBlanks(path.filename().string()).empty()) {
    model.FicheroProyecto.clear();
    ui.showMessage("El proyecto ha de tener nombre");
    return false;
  }
  if (!path.has_extension()) path += ".kvx";
  if (upper(path.extension().string()) != ".KVX") {
    ui.showMessage("La extension ha de ser KVX " + path.extension().string());
    model.FicheroProyecto.clear();
    return false;
  }
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (!ui.confirm("El proyecto ya existe. ¿ Sobreescribirlo ?")) return false;
    if (!fs::remove(path, ec)) {
      ui.showMessage("Imposible sobreescribir");
      return false;
    }
  }
  model.FicheroProyecto = fs::absolute(path, ec).lexically_normal().string();
  host.setProjectCaption("Proyecto: " + path.filename().string());
  host.stopAnimation();
  ui.processEvents();

  model.limpiaDebug();
  model.limpiarDeclaraciones();

  const fs::path project = model.FicheroProyecto;
  for (const fs::path& file : {project, model.companion(".bas"), model.companion(".txt")}) {
    if (file != project && fs::exists(file, ec)) continue;
    if (!createEmptyFile(file)) {
      ui.showMessage("No se puede crear " + file.string());
      return false;
    }
  }
  host.openEditor(model.companion(".bas"));
  listCompanions(model);
  model.ProyectoModificado = true;
  host.rebuildZurStatus();

  const bool saved = guardarProyecto(model, ui, host);
  model.SGDatos.assign(1, WatchRow{});
  return saved;
}

bool abrirProyecto(ProjectModel& model, const fs::path& chosen, util::UserInterface& ui,
                   ProjectHost& host, const WatchRestorer& restorer) {
  host.closeAllEditors();
  std::error_code ec;
  model.FicheroProyecto = fs::absolute(chosen, ec).lexically_normal().string();
  host.setProjectCaption("Proyecto: " + chosen.filename().string());
  listCompanions(model);
  host.stopAnimation();
  ui.processEvents();
  model.limpiaDebug();
  if (!readProjectFile(model, ui, restorer)) return false;
  host.openEditor(model.companion(".bas"));
  host.rebuildZurStatus();
  return true;
}

bool guardarProyecto(ProjectModel& model, util::UserInterface& ui, ProjectHost& host) {
  const bool hadProject = !util::trimBlanks(model.FicheroProyecto).empty();
  if (!writeProjectFile(model, ui)) return false;
  if (hadProject) host.saveAllEditors();
  return true;
}

}  // namespace veltra::project
