#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/variable_table.h"

namespace veltra::project {

// Quick configurations of a ZUR unit ("Tipo") and the module types with their image codes
// (the position in kTiposModulo is the code).
inline constexpr std::array<std::string_view, 7> kConfiguracionesZur = {
    "NADA",
    "MODULAR",
    "Todo ENTRADAS LOGICAS",
    "Todo SALIDAS LOGICAS",
    "Todo ENTRADAS ANALOGICAS",
    "Todo SALIDAS ANALOGICAS",
    "2 ENTRADAS LOG. y 2 SALIDAS LOG.",
};
inline constexpr std::array<std::string_view, 8> kTiposModulo = {
    "NADA",
    "SALIDA LOGICA",
    "ENTRADA LOGICA",
    "ENTRADA ANALOGICA",
    "SALIDA ANALOGICA",
    "CONTADOR LENTO",
    "CONTADOR RAPIDO",
    "SALIDA LOGICA TEMPORIZADA",
};

// Image code of a module text; nullopt for a text that is no module type.
std::optional<int> codigoModulo(std::string_view texto);

struct ZurUnit {
  std::string codigo;                  // "Código": the unit's bus code, as text
  std::string tipo;                    // "Tipo": quick configuration text
  std::array<std::string, 4> modulos;  // "Módulo 1" .. "Módulo 4"
};

struct Temporizador {
  std::string nombre;
  std::string descripcion;
  std::string conteo = "0";  // "Valor Conteo (segundos)"
};

struct Horario {
  std::string nombre;
  std::string horaInicio;
  std::string minutosInicio;
  std::string horaFin;
  std::string minutosFin;
  std::string dias;  // day mask in decimal: bit 0 Sunday ... bit 6 Saturday
};

// The day mask as seven letters D L M X J V S, a blank where the day is not set.
std::string diasComoLetras(std::string_view mascara);

// One row of the watch list SGDatos.
struct WatchRow {
  std::string tipo;  // "CHAR", "BYTE", "INT", "LONG", "FLOAT"; blank rows are skipped
  std::string nombre;
  std::string descripcion;
  std::string bloque;
  std::string offset;
  std::string valor;
};

// The one project model of a program run: its declarations, as text exactly as typed,
// and its identity and state. Tables are named after the I/O panel's grids.
class ProjectModel {
 public:
  static constexpr size_t kZurs = 10;
  static constexpr size_t kTemporizadores = 20;
  static constexpr size_t kHorarios = 20;

  ProjectModel();

  // Identity and state.
  std::string FicheroProyecto;  // full path of the .kvx; empty = no project open
  bool ProyectoModificado = false;
  uint16_t CodigoDepurador = 1;
  uint8_t PuertoDepurador = 0;
  std::string TipoComms = "RS";       // "RS" or "Q5"
  std::vector<std::string> ficheros;  // the project tree's file names, without folder

  VariableTable SGChar;
  VariableTable SGByte;
  VariableTable SGInteger;
  VariableTable SGLong;
  VariableTable SGFloat;
  VariableTable SGPtosZur;
  std::array<ZurUnit, kZurs> SGZurs;
  std::array<Temporizador, kTemporizadores> SGTemporizadores;
  std::array<Horario, kHorarios> SGHorarios;
  std::vector<WatchRow> SGDatos;  // rows 1..n; the header row is implicit

  // The five variable tables in the order the project file writes them.
  std::array<VariableTable*, 5> tablasVariables();
  std::array<const VariableTable*, 5> tablasVariables() const;

  // Project name and companion files, derived from FicheroProyecto.
  std::string nombreProyecto() const;
  std::filesystem::path companion(std::string_view extension) const;

  // "Nuevo"'s clearing: names, descriptions, marks, unit texts (codes back to the unit
  // number), timers and schedules.
  void limpiarDeclaraciones();

  // Every watch mark cleared; the watch list back to one empty row.
  void limpiaDebug();

  // Sets or clears a slot's watch mark and adds or removes its watch-list row, as the
  // I/O panel's "Incluir en Debug" columns do. A slot without name is left alone.
  void marcarDebug(VariableTable& tabla, size_t slot, bool marcar);

  // Finds a name in SGChar, SGByte, SGInteger, SGFloat, SGLong and SGPtosZur, in this
  // order, and sets its watch mark; false when the name is blank or not found.
  bool marcarVariablePorNombre(std::string_view nombre);

 private:
  void anadirFilaWatch(const VariableTable& tabla, size_t slot);
  void quitarFilaWatch(std::string_view nombre);
};

}  // namespace veltra::project
