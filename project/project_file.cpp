/*
 * Moves a project between the model and its INI file, where each grid cell is one key in the BASIC
 * section, built from a prefix, a column and a row counted from 1. Writing starts from the file
 * already on disk, replaces the model's keys in it and saves once at the end. Reading fills the
 * declarations first and restores the watch list last, because a watched name is looked up among
 * them. Both directions repeat the same column numbers, so a change to one must be made in the
 * other.
 */
#include "project/project_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "project/project_cells.h"
#include "util/file_messages.h"
#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::project {

namespace {

constexpr std::string_view kConfig = "CONFIG";
constexpr std::string_view kBasic = "BASIC";
constexpr std::string_view kWatchKey = "VariablesWatch_";

// Key of column `column` of row `row`: "Char1_" + r, "Tempo3_" + r ...
std::string cellKey(std::string_view prefix, int column, size_t row) {
  // Built in place: a project has thousands of cells, each read by its key.
  std::array<char, 48> digits{};
  // The widest text is 11 characters of int, the separator and 20 digits of a 64-bit row, 32 in
  // all, so the 48 bytes suffice and the conversions need no error test. Column 1 of row 3 with
  // the prefix "Char" gives "Char1_3".
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), column).ptr;
  *end++ = '_';
  end = std::to_chars(end, digits.data() + digits.size(), row).ptr;
  std::string key;
  key.reserve(prefix.size() + static_cast<size_t>(end - digits.data()));
  return key.append(prefix).append(digits.data(), end);
}

// Each slot takes four keys. Slot 3 of SGInteger, in block 2 with an offset step of 2, is row 4:
// "Int3_4" holds "2" and "Int4_4" holds 0 + 2 * 3 = "6".
void writeVariableTable(util::IniFile& ini, const VariableTable& tabla) {
  for (size_t s = 0; s < tabla.size(); ++s) {
    const size_t r = s + 1;
    const std::string& prefix = tabla.layout().fileKey;
    ini.set(kBasic, cellKey(prefix, 1, r), tabla[s].nombre);
    ini.set(kBasic, cellKey(prefix, 2, r), tabla[s].descripcion);
    ini.set(kBasic, cellKey(prefix, 3, r), std::to_string(tabla.bloque()));
    ini.set(kBasic, cellKey(prefix, 4, r), std::to_string(tabla.offset(s)));
  }
}

// Columns 3 and 4 are not read back: block and offset follow from the table's layout and the slot.
void readVariableTable(const ProjectCells& cells, VariableTable& tabla) {
  const ProjectCells::Table* table = cells.table(tabla.layout().fileKey);
  for (size_t s = 0; s < tabla.size(); ++s) {
    tabla[s].nombre = ProjectCells::cell(table, 1, s + 1);
    tabla[s].descripcion = ProjectCells::cell(table, 2, s + 1);
    tabla[s].marcaTexto.clear();
  }
}

// Watched names in index order. Only indexes 1..count that are present can name anything,
// so they are taken from the keys instead of counting up to a count that may be huge.
std::vector<std::string> watchedNames(const util::IniFile& ini, int32_t count) {
  std::set<int32_t> indexes;
  for (const auto& [key, value] : ini.entries(kBasic)) {
    if (key.size() <= kWatchKey.size() ||
        !util::equalsIgnoringCase(key.substr(0, kWatchKey.size()), kWatchKey)) {
      continue;
    }
    const std::string_view digits = std::string_view(key).substr(kWatchKey.size());
    int32_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size()) continue;
    // Comparing with the number's own text rejects forms such as "01", whose value would otherwise
    // be fetched from the key ending in "1". With a count of 3, keys 1, 3 and 7 leave the indexes
    // 1 and 3.
    if (index >= 1 && index <= count && std::to_string(index) == digits) indexes.insert(index);
  }
  std::vector<std::string> names;
  for (int32_t i : indexes)
    names.push_back(ini.value(kBasic, std::string(kWatchKey) + std::to_string(i)));
  return names;
}

}  // namespace

bool writeProjectFile(ProjectModel& model, util::UserInterface& ui) {
  // A save that fails leaves the project modified, so leaving the program still offers to
  // save it elsewhere.
  const bool wasModified = model.ProyectoModificado;
  model.ProyectoModificado = false;
  if (util::trimBlanks(model.FicheroProyecto).empty()) return true;
  const std::filesystem::path file = model.FicheroProyecto;

  util::IniFile ini;
  // Unreadable stops the save, because writing over a file whose content could not be loaded would
  // drop the keys it holds.
  if (util::IniFile::load(file, ini) == util::IniFile::LoadStatus::Unreadable) {
    model.ProyectoModificado = wasModified;
    ui.showMessage(util::fileErrorMessage(file));
    return false;
  }

  ini.set(kConfig, "Codigo", std::to_string(model.CodigoDepurador));
  ini.set(kConfig, "Comms", std::to_string(model.PuertoDepurador));
  // Any text other than "RS" is stored as "Q5", so the file holds one of the two.
  ini.set(kConfig, "Tipo", model.TipoComms == "RS" ? "RS" : "Q5");
  ini.set(kBasic, "NumFicheros", std::to_string(model.ficheros.size()));

  for (size_t t = 0; t < model.SGTemporizadores.size(); ++t) {
    const Temporizador& tempo = model.SGTemporizadores[t];
    ini.set(kBasic, cellKey("Tempo", 1, t + 1), tempo.nombre);
    ini.set(kBasic, cellKey("Tempo", 2, t + 1), tempo.descripcion);
    ini.set(kBasic, cellKey("Tempo", 3, t + 1), tempo.conteo);
  }
  ui.processEvents();

  for (size_t h = 0; h < model.SGHorarios.size(); ++h) {
    const Horario& hor = model.SGHorarios[h];
    // The position in this array gives the column: dias, the sixth, goes to "Hor6_" plus the row.
    // readProjectFile must list the fields in the same order.
    const std::array<const std::string*, 6> cells = {
        &hor.nombre, &hor.horaInicio, &hor.minutosInicio, &hor.horaFin, &hor.minutosFin, &hor.dias};
    for (size_t c = 0; c < cells.size(); ++c) {
      ini.set(kBasic, cellKey("Hor", static_cast<int>(c + 1), h + 1), *cells[c]);
    }
  }
  ui.processEvents();

  for (size_t i = 0; i < model.ficheros.size(); ++i) {
    ini.set(kBasic, "F" + std::to_string(i + 1), model.ficheros[i]);
  }
  ui.processEvents();

  for (const VariableTable* tabla : model.tablasVariables()) {
    writeVariableTable(ini, *tabla);
    ui.processEvents();
  }

  for (size_t u = 0; u < model.SGZurs.size(); ++u) {
    const ZurUnit& zur = model.SGZurs[u];
    ini.set(kBasic, cellKey("Zur", 1, u + 1), zur.tipo);
    // Modules 0 to 3 take columns 2 to 5, between the type in 1 and the code in 6. A fifth module
    // would collide with the code.
    for (size_t m = 0; m < zur.modulos.size(); ++m) {
      ini.set(kBasic, cellKey("Zur", static_cast<int>(m + 2), u + 1), zur.modulos[m]);
    }
    ini.set(kBasic, cellKey("Zur", 6, u + 1), zur.codigo);
  }
  ui.processEvents();

  writeVariableTable(ini, model.SGPtosZur);
  ui.processEvents();

  // The count also limits what is read back. When the list shrinks from 5 rows to 2, the loaded
  // file still supplies keys 3 to 5, and watchedNames ignores them because they exceed 2.
  ini.set(kBasic, "NumVariablesWatch", std::to_string(model.SGDatos.size()));
  for (size_t i = 0; i < model.SGDatos.size(); ++i) {
    ini.set(kBasic, std::string(kWatchKey) + std::to_string(i + 1), model.SGDatos[i].nombre);
  }
  ui.processEvents();

  // A true result from save means failure, so this branch is the error path.
  if (ini.save(file)) {
    model.ProyectoModificado = wasModified;
    ui.showMessage(util::fileErrorMessage(file));
    return false;
  }
  return true;
}

bool readProjectFile(ProjectModel& model, util::UserInterface& ui, const WatchRestorer& restorer) {
  const std::filesystem::path file = model.FicheroProyecto;
  util::IniFile ini;
  if (util::IniFile::load(file, ini) != util::IniFile::LoadStatus::Ok) {
    ui.showMessage(util::fileNotFoundMessage(file));
    return false;
  }

  const ProjectCells cells(ini.entries(kBasic));
  for (VariableTable* tabla : model.tablasVariables()) {
    readVariableTable(cells, *tabla);
    ui.processEvents();
  }

  const ProjectCells::Table* tempos = cells.table("Tempo");
  for (size_t t = 0; t < model.SGTemporizadores.size(); ++t) {
    Temporizador& tempo = model.SGTemporizadores[t];
    tempo.nombre = ProjectCells::cell(tempos, 1, t + 1);
    tempo.descripcion = ProjectCells::cell(tempos, 2, t + 1);
    tempo.conteo = ProjectCells::cell(tempos, 3, t + 1);
  }

  const ProjectCells::Table* zurs = cells.table("Zur");
  for (size_t u = 0; u < model.SGZurs.size(); ++u) {
    ZurUnit& zur = model.SGZurs[u];
    zur.tipo = ProjectCells::cell(zurs, 1, u + 1);
    for (size_t m = 0; m < zur.modulos.size(); ++m) {
      zur.modulos[m] = ProjectCells::cell(zurs, static_cast<int>(m + 2), u + 1);
    }
    zur.codigo = ProjectCells::cell(zurs, 6, u + 1);
  }

  readVariableTable(cells, model.SGPtosZur);

  const ProjectCells::Table* horarios = cells.table("Hor");
  for (size_t h = 0; h < model.SGHorarios.size(); ++h) {
    Horario& hor = model.SGHorarios[h];
    const std::array<std::string*, 6> fields = {&hor.nombre,  &hor.horaInicio, &hor.minutosInicio,
                                                &hor.horaFin, &hor.minutosFin, &hor.dias};
    for (size_t c = 0; c < fields.size(); ++c) {
      *fields[c] = ProjectCells::cell(horarios, static_cast<int>(c + 1), h + 1);
    }
  }

  // The controller code is 16 bits; a larger integer keeps its low bits, as a word would.
  model.CodigoDepurador = static_cast<uint16_t>(util::intOr(ini.value(kConfig, "Codigo"), 1));

  model.SGDatos.assign(1, WatchRow{});
  const int32_t count = util::intOr(ini.value(kBasic, "NumVariablesWatch"), 0);
  for (const std::string& nombre : watchedNames(ini, count)) {
    // An empty watch list is saved as one row with a blank name, which is skipped here.
    if (util::trimBlanks(nombre).empty()) continue;
    if (restorer) {
      restorer(model, nombre);
    } else {
      // A name that no table declares any more is dropped, because the false result is ignored.
      model.marcarVariablePorNombre(nombre);
    }
  }
  ui.processEvents();
  return true;
}

}  // namespace veltra::project
