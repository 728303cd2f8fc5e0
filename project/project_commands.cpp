/*
 * Creates, opens and saves a project by driving three parties: the ProjectModel that holds the
 * data, the UserInterface that asks and reports, and the ProjectHost that handles the windows.
 * FicheroProyecto is the shared key: companion paths and the reader and writer of the project file
 * all work from it, so a command sets it before calling them. Opening, and saving under a new
 * name, settle the path before they change the model.
 */
#include "project/project_commands.h"

#include <fstream>
#include <optional>

#include "util/file_messages.h"
#include "util/ini_file.h"

namespace veltra::project {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kYaExiste = "El proyecto ya existe. ¿ Sobreescribirlo ?";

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

// The path with ".kvx" added when it has no extension; nullopt, after the message, when
// its extension is another one.
std::optional<fs::path> withKvxExtension(fs::path path, util::UserInterface& ui) {
  // "planta" becomes "planta.kvx" and "planta.KVX" passes unchanged, but "planta.v2" already has
  // the extension ".v2" and is refused.
  if (!path.has_extension()) path += ".kvx";
  if (upper(path.extension().string()) != ".KVX") {
    ui.showMessage("La extension ha de ser KVX " + path.extension().string());
    return std::nullopt;
  }
  return path;
}

std::string absolutePath(const fs::path& path) {
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string();
}

}  // namespace

bool ProjectHost::saveEditorAs(const fs::path& current, const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(current, ec)) return createEmptyFile(target);
  // Copying a file onto itself is an error, so one file reached by two paths counts as saved
  // already. A target that does not exist yet gives false here and goes on to the copy.
  if (fs::equivalent(current, target, ec)) return true;
  return fs::copy_file(current, target, fs::copy_options::overwrite_existing, ec);
}

bool tieneProyecto(const ProjectModel& model) {
  return !util::trimBlanks(model.FicheroProyecto).empty();
}

bool nuevoProyecto(ProjectModel& model, const fs::path& chosen, util::UserInterface& ui,
                   ProjectHost& host) {
  host.closeAllEditors();
  if (util::trimBlanks(chosen.filename().string()).empty()) {
    model.FicheroProyecto.clear();
    ui.showMessage("El proyecto ha de tener nombre");
    return false;
  }
  const std::optional<fs::path> path = withKvxExtension(chosen, ui);
  if (!path) {
    model.FicheroProyecto.clear();
    return false;
  }
  std::error_code ec;
  if (fs::exists(*path, ec)) {
    if (!ui.confirm(kYaExiste)) return false;
    if (!fs::remove(*path, ec)) {
      ui.showMessage("Imposible sobreescribir");
      return false;
    }
  }
  // companion() derives its paths from this field, so it must be set before the file loop below.
  model.FicheroProyecto = absolutePath(*path);
  host.setProjectCaption("Proyecto: " + path->filename().string());
  host.stopAnimation();
  ui.processEvents();

  model.limpiaDebug();
  model.limpiarDeclaraciones();

  const fs::path project = model.FicheroProyecto;
  for (const fs::path& file : {project, model.companion(".bas"), model.companion(".txt")}) {
    // Companions that exist keep their content, so a source written earlier under this name
    // survives; the project file itself starts empty.
    if (file != project && fs::exists(file, ec)) continue;
    if (!createEmptyFile(file)) {
      ui.showMessage("No se puede crear " + file.string());
      return false;
    }
  }
  host.openEditor(model.companion(".bas"));
  listCompanions(model);
  // Set before the save: writeProjectFile clears the flag when it succeeds and puts this value
  // back when it fails, so a new project that could not be written still counts as modified.
  model.ProyectoModificado = true;
  host.rebuildZurStatus();

  const bool saved = guardarProyecto(model, ui, host);
  model.SGDatos.assign(1, WatchRow{});
  return saved;
}

bool abrirProyecto(ProjectModel& model, const fs::path& chosen, util::UserInterface& ui,
                   ProjectHost& host, const WatchRestorer& restorer) {
  // Checked before anything closes: another file would be overwritten by the next save,
  // and a missing one would leave a project that names nothing.
  const std::optional<fs::path> path = withKvxExtension(chosen, ui);
  if (!path) return false;
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) {
    ui.showMessage(util::fileNotFoundMessage(absolutePath(*path)));
    return false;
  }
  host.closeAllEditors();
  model.FicheroProyecto = absolutePath(*path);
  host.setProjectCaption("Proyecto: " + path->filename().string());
  listCompanions(model);
  host.stopAnimation();
  ui.processEvents();
  // readProjectFile leaves marcaDebug alone and then adds marks for the names in the file, so the
  // marks of the previous project must go first.
  model.limpiaDebug();
  if (!readProjectFile(model, ui, restorer)) return false;
  host.openEditor(model.companion(".bas"));
  host.rebuildZurStatus();
  return true;
}

bool guardarProyecto(ProjectModel& model, util::UserInterface& ui, ProjectHost& host) {
  // With no project open, writeProjectFile succeeds without writing, and the editors are then not
  // saved either.
  const bool hadProject = tieneProyecto(model);
  if (!writeProjectFile(model, ui)) return false;
  if (hadProject) host.saveAllEditors();
  return true;
}

bool guardarComo(ProjectModel& model, const fs::path& chosen, util::UserInterface& ui,
                 ProjectHost& host) {
  if (!tieneProyecto(model)) return false;
  // Another extension would make the project file one of its own companions.
  const std::optional<fs::path> path = withKvxExtension(chosen, ui);
  if (!path) return false;
  std::error_code ec;
  if (fs::exists(*path, ec) && !ui.confirm(kYaExiste)) return false;

  const std::string oldFile = model.FicheroProyecto;
  const std::vector<std::string> oldFiles = model.ficheros;
  // Taken before FicheroProyecto changes, since companion() would afterwards give the new paths.
  const fs::path oldTxt = model.companion(".txt");
  const fs::path oldBas = model.companion(".bas");
  model.FicheroProyecto = absolutePath(*path);
  listCompanions(model);
  if (!writeProjectFile(model, ui)) {
    model.FicheroProyecto = oldFile;
    model.ficheros = oldFiles;
    return false;
  }
  // The companions follow once the project file is written, so a failed write needs just the name
  // and the list put back.
  host.saveEditorAs(oldTxt, model.companion(".txt"));
  host.saveEditorAs(oldBas, model.companion(".bas"));
  host.saveAllEditors();
  host.setProjectCaption("Proyecto: " + path->filename().string());
  return true;
}

}  // namespace veltra::project
