/*
 * Carries out the watch grid's menu actions and restores watched names when a project is opened.
 * ModificarValor checks the row, asks for a text, encodes it with CodificarValor and passes the
 * bytes to the memory write call. QuitarDeLaLista goes from the row to the table that declares the
 * variable and clears its mark there. The restorers set marks by name through the model.
 */
#include "debugger/watch_list.h"

#include "debugger/typed_value.h"
#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::debugger {

namespace {

std::string NoEsEntero(const std::string& texto) {
  return "'" + texto + "' no es un valor entero válido";
}

}  // namespace

void WatchList::ModificarValor(size_t fila) {
  if (!estado_.animando) {
    ui_.showMessage("No esta en modo animación\r\nPulse el boton \"animar\" para activarlo");
    return;
  }
  if (fila == 0 || fila > model_.SGDatos.size()) return;
  // A copy, so the name, type and address used after the input box are those the row had before it
  // opened.
  const project::WatchRow row = model_.SGDatos[fila - 1];
  if (util::trimBlanks(row.nombre).empty()) return;
  // Block and offset are parsed before the prompt, so a row with a malformed address is reported
  // without asking for a value.
  const std::optional<int32_t> bloque = util::parseStrictInt(row.bloque);
  if (!bloque) return ui_.showMessage(NoEsEntero(row.bloque));
  const std::optional<int32_t> offset = util::parseStrictInt(row.offset);
  if (!offset) return ui_.showMessage(NoEsEntero(row.offset));

  const std::optional<std::string> texto = ui_.inputBox("Modificar valor", row.nombre, row.valor);
  if (!texto) return;
  const std::optional<ValorCodificado> valor = CodificarValor(row.tipo, *texto);
  if (!valor) return;  // a type the grid cannot hold: nothing to write
  if (!valor->rechazo.empty()) return ui_.showMessage(valor->rechazo);
  try {
    calls_.EscribirMemoriaVLN2(estado_.PuertoDepurador, 0, estado_.CodigoDepurador,
                               static_cast<uint8_t>(*bloque), static_cast<uint8_t>(*offset),
                               static_cast<uint16_t>(valor->bytes.size()), valor->bytes.data());
  } catch (...) {
  }
}

void WatchList::QuitarDeLaLista(size_t fila) {
  model_.ProyectoModificado = true;
  if (fila == 0 || fila > model_.SGDatos.size()) return;
  // Copied because clearing the mark changes the watch list while the name is still in use.
  const project::WatchRow row = model_.SGDatos[fila - 1];
  if (util::trimBlanks(row.nombre).empty()) return;
  // Stays empty for a type outside the five, and then nothing is unmarked.
  std::vector<project::VariableTable*> tablas;
  if (row.tipo == "CHAR") tablas = {&model_.SGChar};
  if (row.tipo == "BYTE") tablas = {&model_.SGByte};
  // ZUR points are watched as "INT" too: without them their rows could never be removed.
  if (row.tipo == "INT") tablas = {&model_.SGInteger, &model_.SGPtosZur};
  if (row.tipo == "FLOAT") tablas = {&model_.SGFloat};
  if (row.tipo == "LONG") tablas = {&model_.SGLong};
  // The first table holding the name wins: an INT name is looked for in SGInteger before
  // SGPtosZur. The panel is told only after a mark was cleared.
  for (project::VariableTable* tabla : tablas) {
    if (const std::optional<size_t> slot = tabla->find(row.nombre)) {
      model_.marcarDebug(*tabla, *slot, false);
      ui_.panelChanged();
      return;
    }
  }
}

void MarcarVariableDepuracion(project::ProjectModel& model, const std::string& nombre) {
  model.marcarVariablePorNombre(nombre);
}

// The hook holds a reference to the list, so the list must live as long as the hook may be called.
project::WatchRestorer RestauradorWatch(std::vector<std::string>& omitidas) {
  return [&omitidas](project::ProjectModel& model, const std::string& nombre) {
    // Blank names are skipped before the lookup, so they are neither marked nor noted as omitted.
    if (!util::trimBlanks(nombre).empty() && !model.marcarVariablePorNombre(nombre)) {
      omitidas.push_back(nombre);
    }
  };
}

project::WatchRestorer RestauradorWatch() {
  return [](project::ProjectModel& model, const std::string& nombre) {
    MarcarVariableDepuracion(model, nombre);
  };
}

}  // namespace veltra::debugger
