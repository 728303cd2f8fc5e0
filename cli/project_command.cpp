#include "cli/project_command.h"

#include <filesystem>
#include <ostream>

#include "cli/console_ui.h"
#include "cli/text_table.h"
#include "project/project_commands.h"
#include "project/project_file.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli project new P.kvx [--force]\n"
    "     veltra-cli project show P.kvx\n";

std::string hourText(const std::string& hora, const std::string& minutos) {
  return hora + ":" + (minutos.size() == 1 ? "0" + minutos : minutos);
}

void showVariables(std::ostream& out, const project::VariableTable& tabla, const char* title) {
  TextTable table({"Nº", "Nombre", "Bloque", "Offset", "Debug", "Descripción"});
  for (size_t s = 0; s < tabla.size(); ++s) {
    if (tabla[s].nombre.empty()) continue;
    table.addRow({tabla.numero(s), tabla[s].nombre, std::to_string(tabla.bloque()),
                  std::to_string(tabla.offset(s)), tabla[s].marcaDebug ? "sí" : "",
                  tabla[s].descripcion});
  }
  if (table.empty()) return;
  out << '\n' << title << '\n';
  table.print(out);
}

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
    bool configured = !zur.tipo.empty();
    for (const std::string& m : zur.modulos) configured = configured || !m.empty();
    if (!configured) continue;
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
    watch.addRow({row.tipo, row.nombre, row.bloque, row.offset, row.descripcion});
  }
  if (!watch.empty()) {
    out << "\nLista de depuración\n";
    watch.print(out);
  }
}

}  // namespace

int runProjectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kUsage;
    return 2;
  }
  const std::string& verb = args[0];
  bool force = false;
  std::string path;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--force" && verb == "new") {
      force = true;
    } else if (path.empty() && !args[i].starts_with("--")) {
      path = args[i];
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (path.empty() || (verb != "new" && verb != "show")) {
    err << kUsage;
    return 2;
  }

  ConsoleUi ui(err, force);
  project::ProjectHost host;
  project::ProjectModel model;
  if (verb == "new") {
    // Unlike a save dialog, a command line may name a folder that does not exist yet.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!project::nuevoProyecto(model, path, ui, host)) {
      if (!force && std::filesystem::exists(std::filesystem::path(path), ec)) {
        err << "(--force para sobreescribirlo)\n";
      }
      return 1;
    }
    out << "Proyecto creado: " << model.FicheroProyecto << '\n';
    return 0;
  }
  if (!project::abrirProyecto(model, path, ui, host)) return 1;
  showProject(out, model);
  return 0;
}

}  // namespace veltra::cli
