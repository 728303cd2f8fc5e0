/*
 * Creates a project on disk or reports what an existing one declares, as text tables or as one
 * JSON document. Run fills a ProjectModel through the project library and passes it to showProject
 * or ProjectJson, which only read it. Those two walk the same tables with the same skip rules, so
 * a new kind of declaration or a changed filter belongs in both. They differ on empty tables: the
 * text leaves them out, while the JSON keeps them as empty arrays.
 */
#include "cli/project_command.h"

#include <filesystem>
#include <ostream>

#include "cli/commands.h"
#include "cli/console_ui.h"
#include "cli/json_output.h"
#include "cli/text_table.h"
#include "project/project_commands.h"
#include "project/project_file.h"
#include "util/ini_file.h"

namespace veltra::cli {

namespace {

// Pads only one-digit minutes, so "8" and "5" give "8:05", while "8" and "30" give "8:30". The
// hour is left as stored, and empty minutes give "8:".
std::string hourText(const std::string& hora, const std::string& minutos) {
  return hora + ":" + (minutos.size() == 1 ? "0" + minutos : minutos);
}

// A slot without a name counts as unused and is skipped. The number and the offset are both asked
// of the table for slot s, so gaps between used slots never renumber the rest.
void showVariables(std::ostream& out, const project::VariableTable& tabla, const char* title) {
  TextTable table({"Nº", "Nombre", "Bloque", "Offset", "Debug", "Descripción"});
  for (size_t s = 0; s < tabla.size(); ++s) {
    if (tabla[s].nombre.empty()) continue;
    table.addRow({tabla.numero(s), tabla[s].nombre, std::to_string(tabla.bloque()),
                  std::to_string(tabla.offset(s)), tabla[s].marcaDebug ? "sí" : "",
                  tabla[s].descripcion});
  }
  // The title waits until the rows are known, so a table with no named slot prints nothing, not
  // even its heading.
  if (table.empty()) return;
  out << '\n' << title << '\n';
  table.print(out);
}

// Each section is gathered into its own TextTable first and printed only if it got a row, so a
// nearly empty project gives a short report.
void showProject(std::ostream& out, const project::ProjectModel& model) {
  out << "Proyecto: " << model.FicheroProyecto << '\n';
  out << "Código de regulador: " << model.CodigoDepurador << '\n';
  out << "Ficheros: " << model.companion(".bas").filename().string() << ", "
      << model.companion(".txt").filename().string() << '\n';

  showVariables(out, model.SGChar, "Variables CHAR");
  showVariables(out, model.SGByte, "Variables BYTE");
  showVariables(out, model.SGInteger, "Variables INTEGER");
  showVariables(out, model.SGLong, "Variables LONG");
  showVariables(out, model.SGFloat, "Variables FLOAT");

  TextTable zurs({"Unidad", "Código", "Tipo", "Módulo 1", "Módulo 2", "Módulo 3", "Módulo 4"});
  for (size_t u = 0; u < model.SGZurs.size(); ++u) {
    const project::ZurUnit& zur = model.SGZurs[u];
    // A unit counts as configured when it has a type or at least one module. One with no type but
    // a second module is listed; one with only a code is not. ProjectJson repeats this test.
    bool configured = !zur.tipo.empty();
    for (const std::string& m : zur.modulos) configured = configured || !m.empty();
    if (!configured) continue;
    // The row reads modulos[0] to modulos[3] directly, so a unit must hold at least four entries,
    // matching the four module headings above.
    zurs.addRow({std::to_string(u), zur.codigo, zur.tipo, zur.modulos[0], zur.modulos[1],
                 zur.modulos[2], zur.modulos[3]});
  }
  if (!zurs.empty()) {
    out << "\nZURs\n";
    zurs.print(out);
  }
  showVariables(out, model.SGPtosZur, "Puntos ZUR");

  TextTable tempos({"Nº", "Nombre", "Conteo (s)", "Descripción"});
  for (size_t t = 0; t < model.SGTemporizadores.size(); ++t) {
    const project::Temporizador& tempo = model.SGTemporizadores[t];
    if (tempo.nombre.empty()) continue;
    // The number is the position in the array, not a running count: with entries 0 and 3 named,
    // the rows show 0 and 3.
    tempos.addRow({std::to_string(t), tempo.nombre, tempo.conteo, tempo.descripcion});
  }
  if (!tempos.empty()) {
    out << "\nTemporizadores\n";
    tempos.print(out);
  }

  TextTable horarios({"Nº", "Nombre", "Inicio", "Fin", "Días", "Máscara"});
  for (size_t h = 0; h < model.SGHorarios.size(); ++h) {
    const project::Horario& hor = model.SGHorarios[h];
    if (hor.nombre.empty()) continue;
    // The days are given twice, as letters in brackets for reading and as the raw stored mask,
    // which is the only form the JSON carries.
    horarios.addRow({std::to_string(h), hor.nombre, hourText(hor.horaInicio, hor.minutosInicio),
                     hourText(hor.horaFin, hor.minutosFin),
                     "[" + project::diasComoLetras(hor.dias) + "]", hor.dias});
  }
  if (!horarios.empty()) {
    out << "\nHorarios\n";
    horarios.print(out);
  }

  TextTable watch({"Tipo", "Nombre", "Bloque", "Offset", "Descripción"});
  for (const project::WatchRow& row : model.SGDatos) {
    if (row.nombre.empty()) continue;
    // Block and offset are already text in a watch row and are shown as stored, whereas
    // showVariables computes them from the table.
    watch.addRow({row.tipo, row.nombre, row.bloque, row.offset, row.descripcion});
  }
  if (!watch.empty()) {
    out << "\nLista de depuración\n";
    watch.print(out);
  }
}

// The JSON twin of showVariables. Block, offset and debug keep their own types here instead of
// becoming text. Starting from Json::array() makes a table without named slots come out as [] and
// not as null.
Json VariablesJson(const project::VariableTable& tabla) {
  Json filas = Json::array();
  for (size_t s = 0; s < tabla.size(); ++s) {
    if (tabla[s].nombre.empty()) continue;
    filas.push_back({{"slot", tabla.numero(s)},
                     {"name", tabla[s].nombre},
                     {"block", tabla.bloque()},
                     {"offset", tabla.offset(s)},
                     {"debug", tabla[s].marcaDebug},
                     {"description", tabla[s].descripcion}});
  }
  return filas;
}

// Builds the lists first and then joins them under fixed keys. Each key is present whatever the
// project holds, so a script can read any of them without testing for it.
Json ProjectJson(const project::ProjectModel& model) {
  Json zurs = Json::array();
  for (size_t u = 0; u < model.SGZurs.size(); ++u) {
    const project::ZurUnit& zur = model.SGZurs[u];
    bool configured = !zur.tipo.empty();
    for (const std::string& m : zur.modulos) configured = configured || !m.empty();
    if (!configured) continue;
    zurs.push_back(
        {{"unit", u}, {"code", zur.codigo}, {"type", zur.tipo}, {"boards", zur.modulos}});
  }
  Json timers = Json::array();
  for (size_t t = 0; t < model.SGTemporizadores.size(); ++t) {
    const project::Temporizador& tempo = model.SGTemporizadores[t];
    if (tempo.nombre.empty()) continue;
    // The count is passed on as the model's text, so "seconds" is a JSON string and not a number.
    // "number" is the array position, as in the text table.
    timers.push_back({{"number", t},
                      {"name", tempo.nombre},
                      {"seconds", tempo.conteo},
                      {"description", tempo.descripcion}});
  }
  Json schedules = Json::array();
  for (size_t h = 0; h < model.SGHorarios.size(); ++h) {
    const project::Horario& hor = model.SGHorarios[h];
    if (hor.nombre.empty()) continue;
    schedules.push_back({{"number", h},
                         {"name", hor.nombre},
                         {"start", hourText(hor.horaInicio, hor.minutosInicio)},
                         {"end", hourText(hor.horaFin, hor.minutosFin)},
                         {"days", hor.dias}});
  }
  Json watch = Json::array();
  for (const project::WatchRow& row : model.SGDatos) {
    if (row.nombre.empty()) continue;
    watch.push_back({{"type", row.tipo},
                     {"name", row.nombre},
                     {"block", row.bloque},
                     {"offset", row.offset},
                     {"description", row.descripcion}});
  }
  // The local lists are moved into the result because nothing uses them afterwards. The order of
  // this list need not match that of showProject, since readers go by key.
  return {{"project", model.FicheroProyecto},
          {"code", model.CodigoDepurador},
          {"source", model.companion(".bas").filename().string()},
          {"char", VariablesJson(model.SGChar)},
          {"byte", VariablesJson(model.SGByte)},
          {"integer", VariablesJson(model.SGInteger)},
          {"long", VariablesJson(model.SGLong)},
          {"float", VariablesJson(model.SGFloat)},
          {"zurs", std::move(zurs)},
          {"zur_points", VariablesJson(model.SGPtosZur)},
          {"timers", std::move(timers)},
          {"schedules", std::move(schedules)},
          {"watch", std::move(watch)}};
}

// A file the IDE would open as an empty project: neither of the two sections is there.
bool EsFicheroDeProyecto(const std::string& path) {
  // A file that cannot be loaded gets the same answer as one without the sections. Either section
  // alone is enough to be accepted.
  util::IniFile ini;
  if (util::IniFile::load(path, ini) != util::IniFile::LoadStatus::Ok) return false;
  return ini.hasSection("CONFIG") || ini.hasSection("BASIC");
}

// Holds both subcommands in one object. They share path_, and Run tells them apart by asking new_
// whether it was parsed.
class ProjectCommand : public Command {
 public:
  ProjectCommand() : Command("project", "crea un proyecto o muestra sus declaraciones") {}
  bool TalksToALine() const override { return false; }

  void Define(CLI::App& app) override {
    SetUsage(app, "project new P.kvx [--force]  |  project show P.kvx [--json]");
    // Exactly one subcommand must be given, which is why Run can take "not new" to mean "show".
    app.require_subcommand(1);
    new_ = app.add_subcommand("new", "crea un proyecto con sus ficheros .bas y .txt");
    SetUsage(*new_, "project new P.kvx [--force]");
    // The path is not marked as required here or under show; Check reports its absence for both.
    new_->add_option("P.kvx", path_, "el fichero del proyecto (su carpeta se crea si falta)");
    new_->add_flag("--force", force_, "sobreescribe un proyecto que ya exista");
    show_ = app.add_subcommand("show", "muestra las declaraciones de un proyecto");
    SetUsage(*show_, "project show P.kvx [--json]");
    // Only show demands that the file exists, since new is normally given a name that is still
    // free.
    show_->add_option("P.kvx", path_, "el fichero del proyecto")->check(ExistingFile());
    show_->add_flag("--json", json_, "las declaraciones como un documento JSON");
  }

  std::string Check() override { return path_.empty() ? "falta el fichero del proyecto" : ""; }

  int Run(Console& console) override {
    // The --force flag belongs to new alone, so under show force_ is still false when it reaches
    // the ConsoleUi.
    ConsoleUi ui(console.err, force_);
    project::ProjectHost host;
    project::ProjectModel model;
    if (new_->parsed()) {
      // Unlike a save dialog, a command line may name a folder that does not exist yet.
      std::error_code ec;
      const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
      // A bare "P.kvx" has an empty parent and creates nothing, while "a/b/P.kvx" creates a and b
      // as needed. The error_code form does not throw, and the outcome is decided by nuevoProyecto
      // below.
      if (!parent.empty()) std::filesystem::create_directories(parent, ec);
      if (!project::nuevoProyecto(model, path_, ui, host)) {
        // The hint appears only when the file is there and --force was not given; otherwise the
        // flag would not have helped.
        if (!force_ && std::filesystem::exists(std::filesystem::path(path_), ec)) {
          console.err << "(--force para sobreescribirlo)\n";
        }
        return kExitFailed;
      }
      console.out << "Proyecto creado: " << model.FicheroProyecto << '\n';
      return kExitOk;
    }
    // This has to come before abrirProyecto, which would take such a file for an empty project and
    // report nothing wrong.
    if (!EsFicheroDeProyecto(path_)) {
      console.err << path_
                  << " no es un fichero de proyecto: no tiene las secciones [CONFIG] ni "
                     "[BASIC]\n";
      return kExitFailed;
    }
    if (!project::abrirProyecto(model, path_, ui, host)) return kExitFailed;
    if (json_) {
      PrintJson(console.out, ProjectJson(model));
    } else {
      showProject(console.out, model);
    }
    return kExitOk;
  }

 private:
  // Both pointers are set in Define and belong to the CLI::App, so they are not deleted here. Run
  // dereferences new_, so Define must have been called first.
  CLI::App* new_ = nullptr;
  CLI::App* show_ = nullptr;
  std::string path_;
  bool force_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeProjectCommand() {
  return std::make_unique<ProjectCommand>();
}

int runProjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("project", args, out, err);
}

}  // namespace veltra::cli
