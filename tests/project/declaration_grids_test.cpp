/*
 * Checks the grids in which a project's variables, timers, schedules and units are declared, as
 * functions on a ProjectModel addressed by grid, slot and column. escribirCelda refuses a cell
 * that is not editable; otherwise it repairs the text and stores it, so the cell may hold
 * something other than what was typed. celda goes the other way and builds the shown text, part of
 * it computed from the slot number. Debug marks tie the grids to the watch list SGDatos, and a
 * marked slot is locked against typing.
 */
#include "project/declaration_grids.h"

#include <gtest/gtest.h>

#include <set>

#include "compiler/builtins.h"
#include "project/name_rules.h"

namespace veltra::project {
namespace {

// Types a name into a slot and returns what the cell holds afterwards.
std::string typed(ProjectModel& m, Rejilla rejilla, size_t slot, std::string_view name) {
  EXPECT_TRUE(escribirCelda(m, rejilla, slot, kColNombre, name));
  return *celdaNombre(m, rejilla, slot);
}

TEST(NameRules, TypedNamesAreRepaired) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Blanks go, inner ones too, and a name that starts with a digit gets "Variable" in front: "1
  // contador" becomes "Variable1contador". A reserved word gets an underscore whatever its case. A
  // name of blanks alone is stored as empty, which frees the slot.
  const Case cases[] = {
      {"1 contador", "Variable1contador"},
      {"ON", "ON_"},
      {"on", "on_"},
      {"Tecla_Intro", "Tecla_Intro_"},
      {"OK", "OK_"},  // a predefined constant the compiler knows
      {"  nivel alto ", "nivelalto"},
      {"Caudal", "Caudal"},
      {"   ", ""},
      {"2", "Variable2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case needs a fresh model: "ON" and "on" differ only in case and would otherwise clash
    // in the second run.
    ProjectModel m;
    EXPECT_EQ(typed(m, Rejilla::SGInteger, 3, c.typed), c.stored);
  }
}

TEST(NameRules, ARepeatedNameGetsAnUnderscorePerClashUntilUnique) {
  ProjectModel m;
  EXPECT_EQ(typed(m, Rejilla::SGChar, 0, "NIVEL"), "NIVEL");
  // Names must be unique across the grids, not just within one, and case does not tell them apart.
  EXPECT_EQ(typed(m, Rejilla::SGLong, 0, "nivel"), "nivel_");
  m.SGTemporizadores[4].nombre = "NIVEL__";
  // "Nivel" clashes with the SGChar name, "Nivel_" with the SGLong one and "Nivel__" with the
  // timer, so the third underscore is the first free choice.
  EXPECT_EQ(typed(m, Rejilla::SGPtosZur, 9, "Nivel"), "Nivel___");
  m.SGHorarios[0].nombre = "X";
  EXPECT_EQ(typed(m, Rejilla::SGTemporizadores, 0, "x"), "x_");
  // Retyping a slot's own name is no clash.
  EXPECT_EQ(typed(m, Rejilla::SGChar, 0, "NIVEL"), "NIVEL");
}

TEST(NameRules, ReservedNamesAreThePredefinedConstants) {
  std::set<std::string_view> reserved(kNombresReservados.begin(), kNombresReservados.end());
  for (const auto& constante : compiler::kConstantesPredefinidas)
    EXPECT_TRUE(reserved.count(constante.alias)) << constante.alias;
  // The loop proves that no constant is missing from the reserved names; equal sizes then rule out
  // extra ones.
  EXPECT_EQ(reserved.size(), compiler::kConstantesPredefinidas.size());
}

TEST(DeclarationGrids, CellsShowTheModel) {
  ProjectModel m;
  m.SGByte[2] = {"MODO", "modo de marcha", {}, false};
  m.SGZurs[1] = {"1", "MODULAR", {"NADA", "ENTRADA LOGICA", "", ""}};
  m.SGTemporizadores[3] = {"T", "", "30"};
  m.SGHorarios[2] = {"NOCHE", "22", "0", "6", "30", "34"};
  struct Case {
    Rejilla rejilla;
    size_t slot;
    int col;
    const char* text;
  };
  // Some cells are computed. Units have eight points, numbered from 1, so slot 9 = 8 + 1 is point
  // 2 of unit 1, and at two bytes a point its offset is 18. Timer 5 was never filled in and still
  // shows "0". The letters come from the mask 34, Monday and Friday. A slot beyond the table gives
  // an empty text, not an error.
  const Case cases[] = {
      {Rejilla::SGByte, 2, 0, "2"},
      {Rejilla::SGByte, 2, kColNombre, "MODO"},
      {Rejilla::SGByte, 2, kColBloque, "1"},
      {Rejilla::SGByte, 2, kColOffset, "42"},
      {Rejilla::SGPtosZur, 9, 0, "Zur1 Pto 2"},
      {Rejilla::SGPtosZur, 9, kColOffset, "18"},
      {Rejilla::SGZurs, 1, 0, "ZUR_1"},
      {Rejilla::SGZurs, 1, 1, "1"},
      {Rejilla::SGZurs, 1, 2, "MODULAR"},
      {Rejilla::SGZurs, 1, 4, "ENTRADA LOGICA"},
      {Rejilla::SGTemporizadores, 3, kColConteo, "30"},
      {Rejilla::SGTemporizadores, 5, kColConteo, "0"},
      {Rejilla::SGHorarios, 2, 2, "22"},
      {Rejilla::SGHorarios, 2, kColMascara, "34"},
      {Rejilla::SGHorarios, 2, kColLetras, " L   V "},
      {Rejilla::SGHorarios, 25, 1, ""},  // beyond the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nombreRejilla(c.rejilla)) + " " + std::to_string(c.slot) + "," +
                 std::to_string(c.col));
    EXPECT_EQ(celda(m, c.rejilla, c.slot, c.col), c.text);
  }
  EXPECT_EQ(cabeceras(Rejilla::SGTemporizadores).back(), "Valor Conteo (segundos)");
  EXPECT_EQ(cabeceras(Rejilla::SGPtosZur).front(), "Punto");
  EXPECT_EQ(filas(m, Rejilla::SGInteger), 100u);
}

TEST(DeclarationGrids, OnlyNamesDescriptionsAndTimersAreTyped) {
  ProjectModel m;
  m.SGFloat[0].nombre = "CAUDAL";
  // The mark locks name and description of slot 0; slot 1 of the same grid stays editable, so the
  // lock belongs to the slot and not to the grid.
  m.marcarDebug(m.SGFloat, 0, true);
  struct Case {
    Rejilla rejilla;
    size_t slot;
    int col;
    bool editable;
  };
  const Case cases[] = {
      {Rejilla::SGFloat, 1, kColNombre, true},
      {Rejilla::SGFloat, 1, kColDescripcion, true},
      {Rejilla::SGFloat, 1, 0, false},
      {Rejilla::SGFloat, 1, kColBloque, false},
      {Rejilla::SGFloat, 1, kColMarcaDebug, false},
      {Rejilla::SGFloat, 0, kColNombre, false},
      {Rejilla::SGFloat, 0, kColDescripcion, false},
      {Rejilla::SGPtosZur, 0, kColNombre, true},
      {Rejilla::SGTemporizadores, 0, 0, false},
      {Rejilla::SGTemporizadores, 0, 2, true},
      {Rejilla::SGTemporizadores, 0, kColConteo, true},
      {Rejilla::SGHorarios, 0, 1, false},
      {Rejilla::SGZurs, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nombreRejilla(c.rejilla)) + " " + std::to_string(c.slot) + "," +
                 std::to_string(c.col));
    EXPECT_EQ(editable(m, c.rejilla, c.slot, c.col), c.editable);
  }
  // A marked slot refuses the text, and the project stays unmodified.
  EXPECT_FALSE(escribirCelda(m, Rejilla::SGFloat, 0, kColNombre, "OTRO"));
  // A refusal must leave the model as it was, including the modified flag.
  EXPECT_EQ(m.SGFloat[0].nombre, "CAUDAL");
  EXPECT_FALSE(m.ProyectoModificado);
}

TEST(DeclarationGrids, TypingMarksTheProjectAndKeepsTimerCounts) {
  ProjectModel m;
  // An emptied count is stored as "0", so the model keeps a number here.
  EXPECT_TRUE(escribirCelda(m, Rejilla::SGTemporizadores, 2, kColConteo, ""));
  EXPECT_EQ(m.SGTemporizadores[2].conteo, "0");
  EXPECT_TRUE(m.ProyectoModificado);
  EXPECT_TRUE(escribirCelda(m, Rejilla::SGTemporizadores, 2, kColConteo, "120"));
  EXPECT_EQ(m.SGTemporizadores[2].conteo, "120");
  // What the project file cannot hold shows as it will be stored.
  EXPECT_TRUE(escribirCelda(m, Rejilla::SGChar, 0, kColDescripcion, "año 温度"));
  // The ñ survives, while each character that cannot be stored becomes one question mark. The two
  // at the end take six bytes in UTF-8, so the replacement works by character.
  EXPECT_EQ(m.SGChar[0].descripcion, "año ??");
}

TEST(DeclarationGrids, DebugMarksFollowTheWatchList) {
  ProjectModel m;
  // A refused call must add nothing to the watch list; the size of 2 checked below depends on it.
  EXPECT_FALSE(alternarMarcaDebug(m, Rejilla::SGInteger, 0));  // no name
  EXPECT_FALSE(alternarMarcaDebug(m, Rejilla::SGTemporizadores, 0));
  m.SGPtosZur[3].nombre = "BOMBA";
  m.SGChar[1].nombre = "ALARMA";
  ASSERT_TRUE(alternarMarcaDebug(m, Rejilla::SGPtosZur, 3));
  ASSERT_TRUE(alternarMarcaDebug(m, Rejilla::SGChar, 1));
  ASSERT_EQ(m.SGDatos.size(), 2u);
  // A unit point is watched as an INT, and its offset follows from the slot: 3 x 2 bytes = 6.
  EXPECT_EQ(m.SGDatos[0].tipo, "INT");
  EXPECT_EQ(m.SGDatos[0].nombre, "BOMBA");
  EXPECT_EQ(m.SGDatos[0].bloque, "5");
  EXPECT_EQ(m.SGDatos[0].offset, "6");
  // The text of a marked cell is just two blanks, so marcada is the way to ask for the state.
  EXPECT_EQ(celda(m, Rejilla::SGPtosZur, 3, kColMarcaTexto), "  ");
  EXPECT_TRUE(marcada(m, Rejilla::SGPtosZur, 3));
  // Putting variables on the watch list does not count as a change to the project, whereas taking
  // one off does, as the last check shows.
  EXPECT_FALSE(m.ProyectoModificado);

  // The same call on a marked slot removes its entry, and ALARMA moves up to index 0.
  ASSERT_TRUE(alternarMarcaDebug(m, Rejilla::SGPtosZur, 3));
  ASSERT_EQ(m.SGDatos.size(), 1u);
  EXPECT_EQ(m.SGDatos[0].nombre, "ALARMA");
  EXPECT_FALSE(marcada(m, Rejilla::SGPtosZur, 3));
  EXPECT_TRUE(m.ProyectoModificado);  // taken off the watch list
}

}  // namespace
}  // namespace veltra::project
