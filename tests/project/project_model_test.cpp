/*
 * Fixes the rules of the project in memory: table sizes, slot addresses, the text forms of days
 * and modules, and the watch list. A slot's block and offset follow from its table and index
 * alone, and the watch rows copy them as text. marcarDebug links a variable table with SGDatos: it
 * sets the mark in the slot and adds or removes the matching row, so the two have to change
 * together.
 */
#include "project/project_model.h"

#include <gtest/gtest.h>

namespace veltra::project {
namespace {

TEST(ProjectModel, StartsWithTheFixedTablesAndTheirDefaults) {
  const ProjectModel model;
  EXPECT_EQ(model.SGChar.size(), 40u);
  EXPECT_EQ(model.SGByte.size(), 40u);
  EXPECT_EQ(model.SGInteger.size(), 100u);
  EXPECT_EQ(model.SGLong.size(), 60u);
  EXPECT_EQ(model.SGFloat.size(), 60u);
  EXPECT_EQ(model.SGPtosZur.size(), 80u);
  for (const VariableTable* tabla : model.tablasVariables()) {
    for (size_t s = 0; s < tabla->size(); ++s) EXPECT_TRUE((*tabla)[s].nombre.empty());
  }
  // Unit codes start as their own index, "0" to "9", and timer counts as "0", whereas schedules
  // start blank.
  for (size_t u = 0; u < 10; ++u) EXPECT_EQ(model.SGZurs[u].codigo, std::to_string(u));
  for (const Temporizador& t : model.SGTemporizadores) EXPECT_EQ(t.conteo, "0");
  for (const Horario& h : model.SGHorarios) EXPECT_TRUE(h.nombre.empty() && h.dias.empty());
  EXPECT_EQ(model.SGDatos.size(), 1u);
  EXPECT_EQ(model.CodigoDepurador, 1);
  EXPECT_FALSE(model.ProyectoModificado);
  EXPECT_TRUE(model.FicheroProyecto.empty());
}

TEST(ProjectModel, SlotsSitAtTheirFixedAddresses) {
  const ProjectModel m;
  struct Case {
    // Held by reference, so the model has to be declared before the cases and outlive them.
    const VariableTable& tabla;
    size_t slot;
    int bloque;
    int offset;
    const char* numero;
    TipoDato tipo;
  };
  // An offset is the slot times the element size, plus the table's start in its block: Long 59
  // gives 59 * 4 = 236, and Byte starts at 40, behind Char. Points go 8 to a unit, so slot 9 is
  // unit 1, point 2, with units counted from 0 and points from 1.
  const Case cases[] = {
      {m.SGChar, 0, 1, 0, "0", TipoDato::CHAR},
      {m.SGChar, 39, 1, 39, "39", TipoDato::CHAR},
      {m.SGByte, 0, 1, 40, "0", TipoDato::BYTE},
      {m.SGByte, 39, 1, 79, "39", TipoDato::BYTE},
      {m.SGInteger, 99, 2, 198, "99", TipoDato::INTEGER},
      {m.SGLong, 59, 3, 236, "59", TipoDato::LONG},
      {m.SGFloat, 1, 4, 4, "1", TipoDato::FLOAT},
      {m.SGPtosZur, 0, 5, 0, "Zur0 Pto 1", TipoDato::INTEGER},
      {m.SGPtosZur, 9, 5, 18, "Zur1 Pto 2", TipoDato::INTEGER},
      {m.SGPtosZur, 79, 5, 158, "Zur9 Pto 8", TipoDato::INTEGER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabla.layout().grid + " slot " + std::to_string(c.slot));
    EXPECT_EQ(c.tabla.bloque(), c.bloque);
    EXPECT_EQ(c.tabla.offset(c.slot), c.offset);
    EXPECT_EQ(c.tabla.numero(c.slot), c.numero);
    EXPECT_EQ(c.tabla.tipo(), c.tipo);
  }
}

TEST(ProjectModel, DayMaskShowsAsLetters) {
  // 34 is 2 + 32, so bits 1 and 5 are set. Bit 0 is D, which puts L at position 1 and V at
  // position 5; days not set stay as blanks, so the text is 7 characters long in any case.
  EXPECT_EQ(diasComoLetras("34"), " L   V ");  // Monday and Friday
  EXPECT_EQ(diasComoLetras("127"), "DLMXJVS");
  EXPECT_EQ(diasComoLetras(""), "       ");
  EXPECT_EQ(diasComoLetras("abc"), "       ");
}

TEST(ProjectModel, ModuleTextsMapToImageCodes) {
  EXPECT_EQ(codigoModulo("NADA"), 0);
  EXPECT_EQ(codigoModulo("CONTADOR RAPIDO"), 6);
  EXPECT_EQ(codigoModulo("SALIDA LOGICA TEMPORIZADA"), 7);
  // The match is case-sensitive, and an unknown text gives no value at all, which keeps it apart
  // from code 0 for "NADA".
  EXPECT_EQ(codigoModulo("nada"), std::nullopt);
}

TEST(ProjectModel, WatchMarksFillTheEmptyRowThenAppendAndRemove) {
  ProjectModel m;
  m.SGLong[2] = {"CONTADOR", "piezas", {}, false};
  m.SGPtosZur[8] = {"SONDA", "", {}, false};
  m.SGChar[0] = {"NIVEL", "", {}, false};

  m.marcarDebug(m.SGLong, 2, true);
  ASSERT_EQ(m.SGDatos.size(), 1u);  // filled the empty row
  EXPECT_EQ(m.SGDatos[0].tipo, "LONG");
  EXPECT_EQ(m.SGDatos[0].bloque, "3");
  EXPECT_EQ(m.SGDatos[0].offset, "8");
  EXPECT_EQ(m.SGDatos[0].descripcion, "piezas");
  EXPECT_TRUE(m.SGLong[2].marcaDebug);
  EXPECT_EQ(m.SGLong[2].marcaTexto, "  ");

  m.marcarDebug(m.SGLong, 2, true);  // twice: still one row
  m.marcarDebug(m.SGPtosZur, 8, true);
  ASSERT_EQ(m.SGDatos.size(), 2u);
  EXPECT_EQ(m.SGDatos[1].tipo, "INT");
  // Points take 2 bytes each, so slot 8 lies at 16; the Long in slot 2 above lies at 2 * 4 = 8.
  EXPECT_EQ(m.SGDatos[1].offset, "16");

  m.marcarDebug(m.SGChar, 5, true);  // a free slot is left alone
  EXPECT_EQ(m.SGDatos.size(), 2u);

  m.marcarDebug(m.SGLong, 2, false);
  ASSERT_EQ(m.SGDatos.size(), 1u);
  EXPECT_EQ(m.SGDatos[0].nombre, "SONDA");
  m.marcarDebug(m.SGPtosZur, 8, false);
  // Unmarking the last variable leaves no row, whereas limpiaDebug puts the single blank row back.
  // Code that reads SGDatos[0] has to allow for both states.
  EXPECT_TRUE(m.SGDatos.empty());  // header row alone

  // The lookup ignores case. A blank name is turned down, although free slots have an empty name
  // that it could otherwise match.
  EXPECT_TRUE(m.marcarVariablePorNombre("nivel"));
  EXPECT_FALSE(m.marcarVariablePorNombre("NADIE"));
  EXPECT_FALSE(m.marcarVariablePorNombre(" "));
  m.limpiaDebug();
  EXPECT_FALSE(m.SGChar[0].marcaDebug);
  EXPECT_EQ(m.SGDatos.size(), 1u);
  EXPECT_TRUE(m.SGDatos[0].nombre.empty());
}

// Clearing is not quite the state of a new model: unit codes return to their index, but timer
// counts become empty instead of "0".
TEST(ProjectModel, ClearingDeclarationsResetsUnitCodesAndEmptiesTimerCounts) {
  ProjectModel m;
  m.SGZurs[3] = {"9", "MODULAR", {"NADA", "SALIDA LOGICA", "", ""}};
  m.SGTemporizadores[0] = {"T", "d", "30"};
  m.SGHorarios[0].nombre = "H";
  m.SGInteger[5].nombre = "X";
  m.limpiarDeclaraciones();
  EXPECT_EQ(m.SGZurs[3].codigo, "3");
  EXPECT_TRUE(m.SGZurs[3].tipo.empty() && m.SGZurs[3].modulos[1].empty());
  EXPECT_TRUE(m.SGTemporizadores[0].conteo.empty());
  EXPECT_TRUE(m.SGHorarios[0].nombre.empty());
  EXPECT_TRUE(m.SGInteger[5].nombre.empty());
}

}  // namespace
}  // namespace veltra::project
