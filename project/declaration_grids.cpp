/*
 * Maps the cells of the I/O panel's grids onto the project model, for showing them, typing into
 * them and toggling watch marks. Grids for which tablaVariables gives a table share one path;
 * units, timers and schedules are told apart where it gives null. Typed text passes editable, is
 * reduced to what Windows-1252 can hold and is stored; a name then goes to validarNombre, which
 * comes back through filas and celdaNombre to compare it with the others. All the state that
 * changes lives in the model.
 */
#include "project/declaration_grids.h"

#include "project/name_rules.h"
#include "util/ini_file.h"
#include "util/text_encoding.h"

namespace veltra::project {

namespace {

// Indexed by column, so the order must follow the kCol constants. The last heading appears twice
// because the mark takes two columns: its text in 5 and its flag in 6.
const std::vector<std::string_view> kVariables = {
    "Número", "Nombre", "Descripción", "Bloque", "Offset", "Incluir en Debug", "Incluir en Debug"};

// Must name the same grids as tablaVariables: editable decides by this list but escribirCelda by
// the pointer, so a grid named only here could have its text sent to the timers.
bool esTablaVariables(Rejilla rejilla) {
  switch (rejilla) {
    case Rejilla::SGPtosZur:
    case Rejilla::SGChar:
    case Rejilla::SGByte:
    case Rejilla::SGInteger:
    case Rejilla::SGLong:
    case Rejilla::SGFloat:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string_view nombreRejilla(Rejilla rejilla) {
  switch (rejilla) {
    case Rejilla::SGZurs:
      return "SGZurs";
    case Rejilla::SGPtosZur:
      return "SGPtosZur";
    case Rejilla::SGChar:
      return "SGChar";
    case Rejilla::SGByte:
      return "SGByte";
    case Rejilla::SGInteger:
      return "SGInteger";
    case Rejilla::SGLong:
      return "SGLong";
    case Rejilla::SGFloat:
      return "SGFloat";
    case Rejilla::SGTemporizadores:
      return "SGTemporizadores";
    case Rejilla::SGHorarios:
      return "SGHorarios";
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

// The lists are built once and live until the program ends, so callers may keep the reference.
// SGPtosZur differs from the other variable grids only in its first heading.
const std::vector<std::string_view>& cabeceras(Rejilla rejilla) {
  static const std::vector<std::string_view> kZurs = {"Número",   "Código",   "Tipo",    "Módulo 1",
                                                      "Módulo 2", "Módulo 3", "Módulo 4"};
  static const std::vector<std::string_view> kPuntos = {
      "Punto", "Nombre", "Descripción", "Bloque", "Offset", "Incluir en Debug", "Incluir en Debug"};
  static const std::vector<std::string_view> kTemporizadores = {"Número", "Nombre", "Descripción",
                                                                "Valor Conteo (segundos)"};
  static const std::vector<std::string_view> kHorarios = {
      "Número",   "Nombre",      "Hora Inicio", "Minutos Inicio",
      "Hora Fin", "Minutos Fin", "Días",        "Días"};
  switch (rejilla) {
    case Rejilla::SGZurs:
      return kZurs;
    case Rejilla::SGPtosZur:
      return kPuntos;
    case Rejilla::SGTemporizadores:
      return kTemporizadores;
    case Rejilla::SGHorarios:
      return kHorarios;
    default:
      return kVariables;
  }
}

size_t filas(const ProjectModel& model, Rejilla rejilla) {
  switch (rejilla) {
    case Rejilla::SGZurs:
      return model.SGZurs.size();
    case Rejilla::SGTemporizadores:
      return model.SGTemporizadores.size();
    case Rejilla::SGHorarios:
      return model.SGHorarios.size();
    default:
      // The pointer is not null here, as the three grids without a variable table have returned
      // above. A new grid without one needs its own case.
      return tablaVariables(model, rejilla)->size();
  }
}

VariableTable* tablaVariables(ProjectModel& model, Rejilla rejilla) {
  // The const overload holds the only switch. Dropping const is allowed because the model came in
  // as non-const.
  return const_cast<VariableTable*>(tablaVariables(std::as_const(model), rejilla));
}

// Null is an answer, not an error: callers use it to tell that the grid needs its own handling.
const VariableTable* tablaVariables(const ProjectModel& model, Rejilla rejilla) {
  switch (rejilla) {
    case Rejilla::SGPtosZur:
      return &model.SGPtosZur;
    case Rejilla::SGChar:
      return &model.SGChar;
    case Rejilla::SGByte:
      return &model.SGByte;
    case Rejilla::SGInteger:
      return &model.SGInteger;
    case Rejilla::SGLong:
      return &model.SGLong;
    case Rejilla::SGFloat:
      return &model.SGFloat;
    default:
      return nullptr;
  }
}

bool tieneMarcaDebug(Rejilla rejilla) {
  return esTablaVariables(rejilla);
}

std::string celda(const ProjectModel& model, Rejilla rejilla, size_t slot, int col) {
  // This bound covers every branch below, none of which checks the slot again. A column out of
  // range gives an empty text in the same way.
  if (slot >= filas(model, rejilla)) return {};
  if (const VariableTable* tabla = tablaVariables(model, rejilla)) {
    const VariableSlot& s = (*tabla)[slot];
    switch (col) {
      case 0:
        return tabla->numero(slot);
      case kColNombre:
        return s.nombre;
      case kColDescripcion:
        return s.descripcion;
      case kColBloque:
        return std::to_string(tabla->bloque());
      case kColOffset:
        return std::to_string(tabla->offset(slot));
      case kColMarcaTexto:
        return s.marcaTexto;
      default:
        return {};
    }
  }
  if (rejilla == Rejilla::SGZurs) {
    const ZurUnit& zur = model.SGZurs[slot];
    if (col == 0) return "ZUR_" + std::to_string(slot);
    if (col == 1) return zur.codigo;
    if (col == 2) return zur.tipo;
    // Module columns start at 3, so column 5 shows modulos[2].
    if (col >= 3 && col <= 6) return zur.modulos[static_cast<size_t>(col - 3)];
    return {};
  }
  if (rejilla == Rejilla::SGTemporizadores) {
    const Temporizador& t = model.SGTemporizadores[slot];
    // Column 0 is computed from the slot and has no stored text, so its entry is null and it must
    // be answered before the array is indexed.
    const std::string* cells[] = {nullptr, &t.nombre, &t.descripcion, &t.conteo};
    if (col == 0) return std::to_string(slot);
    return col > 0 && col <= kColConteo ? *cells[col] : std::string();
  }
  const Horario& h = model.SGHorarios[slot];
  const std::string* cells[] = {nullptr,    &h.nombre,     &h.horaInicio, &h.minutosInicio,
                                &h.horaFin, &h.minutosFin, &h.dias};
  if (col == 0) return std::to_string(slot);
  // Column 7 is not stored: it shows the mask of column 6 as letters, so the two cannot disagree.
  if (col == kColLetras) return diasComoLetras(h.dias);
  return col > 0 && col <= kColMascara ? *cells[col] : std::string();
}

bool marcada(const ProjectModel& model, Rejilla rejilla, size_t slot) {
  const VariableTable* tabla = tablaVariables(model, rejilla);
  return tabla != nullptr && slot < tabla->size() && (*tabla)[slot].marcaDebug;
}

bool editable(const ProjectModel& model, Rejilla rejilla, size_t slot, int col) {
  if (slot >= filas(model, rejilla)) return false;
  if (esTablaVariables(rejilla)) {
    // A marked slot keeps its name and description locked until the mark is removed with
    // alternarMarcaDebug.
    return (col == kColNombre || col == kColDescripcion) && !marcada(model, rejilla, slot);
  }
  if (rejilla == Rejilla::SGTemporizadores) return col >= 1 && col <= kColConteo;
  return false;
}

std::string textoAlmacenable(std::string_view utf8) {
  // The round trip does the replacing: what the code page lacks is lost on the way out and comes
  // back as "?".
  return util::cp1252ToUtf8(util::utf8ToCp1252(utf8));
}

bool escribirCelda(ProjectModel& model, Rejilla rejilla, size_t slot, int col,
                   std::string_view texto) {
  if (!editable(model, rejilla, slot, col)) return false;
  std::string valor = textoAlmacenable(texto);
  // Set for every accepted edit, even when the new text equals the old.
  model.ProyectoModificado = true;
  if (VariableTable* tabla = tablaVariables(model, rejilla)) {
    VariableSlot& s = (*tabla)[slot];
    (col == kColNombre ? s.nombre : s.descripcion) = std::move(valor);
  } else {
    // With no variable table, editable has let through only timers with columns 1 to 3, so neither
    // the null entry nor an index past the end can be reached.
    Temporizador& t = model.SGTemporizadores[slot];
    if (col == kColConteo && util::trimBlanks(valor).empty()) valor = "0";
    std::string* cells[] = {nullptr, &t.nombre, &t.descripcion, &t.conteo};
    *cells[col] = std::move(valor);
  }
  // Must follow the store, since validarNombre repairs the cell in place and counts it among the
  // matches. Column 1 is the name in timers too.
  if (col == kColNombre) validarNombre(model, rejilla, slot);
  return true;
}

bool alternarMarcaDebug(ProjectModel& model, Rejilla rejilla, size_t slot) {
  VariableTable* tabla = tablaVariables(model, rejilla);
  if (tabla == nullptr || slot >= tabla->size()) return false;
  if (util::trimBlanks((*tabla)[slot].nombre).empty()) return false;
  // Read before marcarDebug is called, so that the test after it still refers to the state the
  // click found.
  const bool quitar = (*tabla)[slot].marcaDebug;
  model.marcarDebug(*tabla, slot, !quitar);
  if (quitar) model.ProyectoModificado = true;
  return true;
}

// The pointer leads into the model itself: writing through it changes the project without setting
// ProyectoModificado.
std::string* celdaNombre(ProjectModel& model, Rejilla rejilla, size_t slot) {
  if (slot >= filas(model, rejilla)) return nullptr;
  if (VariableTable* tabla = tablaVariables(model, rejilla)) return &(*tabla)[slot].nombre;
  if (rejilla == Rejilla::SGTemporizadores) return &model.SGTemporizadores[slot].nombre;
  if (rejilla == Rejilla::SGHorarios) return &model.SGHorarios[slot].nombre;
  return nullptr;
}

}  // namespace veltra::project
