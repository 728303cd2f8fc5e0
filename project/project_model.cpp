/*
 * Holds the declarations of a project and keeps each slot's watch mark in step with the rows of
 * SGDatos. Marking goes through marcarDebug, which updates slot and list together; marking by name
 * finds the slot and ends there as well. The constructor fixes the size and layout of each table,
 * so clearing resets contents and leaves the number of slots as it was.
 */
#include "project/project_model.h"

#include <algorithm>

#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::project {

namespace {

VariableTable::Layout variables(const char* grid, const char* fileKey, const char* watchType,
                                TipoDato tipo, size_t slotCount, int bloque, int firstOffset,
                                int step) {
  return {grid, fileKey, watchType, tipo, slotCount, bloque, firstOffset, step, false};
}

}  // namespace

// The match is exact, case included: "ENTRADA LOGICA" is the third entry and gives 2. Reordering
// kTiposModulo would change the codes.
std::optional<int> codigoModulo(std::string_view texto) {
  const auto it = std::find(kTiposModulo.begin(), kTiposModulo.end(), texto);
  if (it == kTiposModulo.end()) return std::nullopt;
  return static_cast<int>(it - kTiposModulo.begin());
}

std::string diasComoLetras(std::string_view mascara) {
  static constexpr char kLetras[] = "DLMXJVS";
  const int32_t mask = util::intOr(mascara, 0);
  std::string letras(7, ' ');
  for (int bit = 0; bit < 7; ++bit) {
    // Mask "5" is 1 + 4, so bits 0 and 2 give "D", a blank and "M", followed by four blanks. A
    // text that is no number counts as 0 and gives seven blanks.
    if (mask & (1 << bit)) letras[bit] = kLetras[bit];
  }
  return letras;
}

// SGChar and SGByte share block 1: the 40 characters take offsets 0 to 39, so the bytes start at
// 40. The other tables start at 0 in a block of their own.
ProjectModel::ProjectModel()
    : SGChar(variables("SGChar", "Char", "CHAR", TipoDato::CHAR, 40, 1, 0, 1)),
      SGByte(variables("SGByte", "Byte", "BYTE", TipoDato::BYTE, 40, 1, 40, 1)),
      SGInteger(variables("SGInteger", "Int", "INT", TipoDato::INTEGER, 100, 2, 0, 2)),
      SGLong(variables("SGLong", "Long", "LONG", TipoDato::LONG, 60, 3, 0, 4)),
      SGFloat(variables("SGFloat", "Float", "FLOAT", TipoDato::FLOAT, 60, 4, 0, 4)),
      SGPtosZur({"SGPtosZur", "PtoZur", "INT", TipoDato::INTEGER, kZurs * 8, 5, 0, 2, true}),
      SGDatos(1) {
  for (size_t u = 0; u < kZurs; ++u) SGZurs[u].codigo = std::to_string(u);
}

std::array<VariableTable*, 5> ProjectModel::tablasVariables() {
  return {&SGChar, &SGByte, &SGInteger, &SGLong, &SGFloat};
}

std::array<const VariableTable*, 5> ProjectModel::tablasVariables() const {
  return {&SGChar, &SGByte, &SGInteger, &SGLong, &SGFloat};
}

std::string ProjectModel::nombreProyecto() const {
  return std::filesystem::path(FicheroProyecto).stem().string();
}

// The last extension is replaced: "planta.kvx" with ".bas" gives "planta.bas" in the same folder.
// With no project open the result is the bare extension, so callers need FicheroProyecto set.
std::filesystem::path ProjectModel::companion(std::string_view extension) const {
  return std::filesystem::path(FicheroProyecto).replace_extension(extension);
}

// SGDatos is not touched, so watch rows of cleared variables stay until limpiaDebug runs.
void ProjectModel::limpiarDeclaraciones() {
  for (VariableTable* tabla : tablasVariables()) tabla->clear();
  SGPtosZur.clear();
  for (size_t u = 0; u < kZurs; ++u) SGZurs[u] = ZurUnit{std::to_string(u), {}, {}};
  for (Temporizador& t : SGTemporizadores) t = Temporizador{{}, {}, {}};
  for (Horario& h : SGHorarios) h = Horario{};
}

void ProjectModel::limpiaDebug() {
  for (VariableTable* tabla : tablasVariables()) {
    for (size_t s = 0; s < tabla->size(); ++s) {
      (*tabla)[s].marcaDebug = false;
      (*tabla)[s].marcaTexto.clear();
    }
  }
  for (size_t s = 0; s < SGPtosZur.size(); ++s) {
    SGPtosZur[s].marcaDebug = false;
    SGPtosZur[s].marcaTexto.clear();
  }
  SGDatos.assign(1, WatchRow{});
}

void ProjectModel::marcarDebug(VariableTable& tabla, size_t slot, bool marcar) {
  VariableSlot& cell = tabla[slot];
  if (util::trimBlanks(cell.nombre).empty()) return;
  if (marcar) {
    anadirFilaWatch(tabla, slot);
    cell.marcaDebug = true;
    cell.marcaTexto = "  ";
  } else {
    quitarFilaWatch(cell.nombre);
    cell.marcaDebug = false;
    cell.marcaTexto.clear();
  }
}

bool ProjectModel::marcarVariablePorNombre(std::string_view nombre) {
  if (util::trimBlanks(nombre).empty()) return false;
  // SGFloat comes before SGLong here, unlike in tablasVariables(). A name declared in two tables
  // gets its mark in the first one.
  for (VariableTable* tabla : {&SGChar, &SGByte, &SGInteger, &SGFloat, &SGLong, &SGPtosZur}) {
    if (const auto slot = tabla->find(nombre)) {
      marcarDebug(*tabla, *slot, true);
      return true;
    }
  }
  return false;
}

void ProjectModel::anadirFilaWatch(const VariableTable& tabla, size_t slot) {
  const VariableSlot& cell = tabla[slot];
  const bool listed = std::any_of(SGDatos.begin(), SGDatos.end(),
                                  [&](const WatchRow& row) { return row.nombre == cell.nombre; });
  // A name is listed at most once, which is why quitarFilaWatch can stop at the first match.
  if (listed) return;
  WatchRow row{tabla.layout().watchType,
               cell.nombre,
               cell.descripcion,
               std::to_string(tabla.bloque()),
               std::to_string(tabla.offset(slot)),
               {}};
  // The blank row of a cleared list is reused, so the first mark leaves one row and the second
  // makes two. The empty test guards back(), since quitarFilaWatch can remove the last remaining
  // row.
  if (!SGDatos.empty() && SGDatos.back().nombre.empty()) {
    SGDatos.back() = std::move(row);
  } else {
    SGDatos.push_back(std::move(row));
  }
}

void ProjectModel::quitarFilaWatch(std::string_view nombre) {
  const auto it = std::find_if(SGDatos.begin(), SGDatos.end(),
                               [&](const WatchRow& row) { return row.nombre == nombre; });
  if (it != SGDatos.end()) SGDatos.erase(it);
}

}  // namespace veltra::project
