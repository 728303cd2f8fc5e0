// The logic behind the unit, schedule and search windows.
#include <gtest/gtest.h>

#include "project/schedule_edit.h"
#include "project/variable_names.h"
#include "project/zur_config.h"

namespace veltra::project {
namespace {

using Modulos = std::array<std::optional<std::string>, 4>;

// The text must match exactly, upper and lower case included. MODULAR gives nullopt like an
// unknown text, since it has no fixed set of modules.
TEST(ZurConfig, QuickConfigurationsSetTheModules) {
  using M = std::array<std::string_view, 4>;
  EXPECT_EQ(modulosDeConfiguracion("Todo ENTRADAS LOGICAS"),
            (M{"ENTRADA LOGICA", "ENTRADA LOGICA", "ENTRADA LOGICA", "ENTRADA LOGICA"}));
  EXPECT_EQ(modulosDeConfiguracion("Todo SALIDAS ANALOGICAS"),
            (M{"SALIDA ANALOGICA", "SALIDA ANALOGICA", "SALIDA ANALOGICA", "SALIDA ANALOGICA"}));
  EXPECT_EQ(modulosDeConfiguracion("2 ENTRADAS LOG. y 2 SALIDAS LOG."),
            (M{"ENTRADA LOGICA", "ENTRADA LOGICA", "SALIDA LOGICA", "SALIDA LOGICA"}));
  EXPECT_EQ(modulosDeConfiguracion("NADA"), std::nullopt);
  EXPECT_EQ(modulosDeConfiguracion("MODULAR"), std::nullopt);
  EXPECT_EQ(modulosDeConfiguracion("todo entradas logicas"), std::nullopt);
}

TEST(ZurConfig, UnitCodeMustReadAsItsNumber) {
  // The trimmed text must equal its number written back: "07" would come back as "7" and "$A" as
  // "10", so both fail. The last wrong one is too large for a 32-bit integer. A negative code
  // passes.
  for (const char* right : {"0", "7", " 9 ", "999", "-3"}) EXPECT_TRUE(codigoZurCorrecto(right));
  for (const char* wrong : {"", "07", "x", "$A", "3a", "99999999999"})
    EXPECT_FALSE(codigoZurCorrecto(wrong)) << wrong;
}

TEST(ZurConfig, ApplyingSetsTheUnitAndAllNadaEmptiesIt) {
  ZurUnit zur{"4", "MODULAR", {"SALIDA LOGICA", "CONTADOR RAPIDO", "", ""}};
  aplicarZur(zur, "MODULAR", Modulos{"ENTRADA LOGICA", std::nullopt, "NADA", "SALIDA ANALOGICA"},
             "4");
  EXPECT_EQ(zur.tipo, "MODULAR");
  // A module type the dialog does not offer stays as the file had it.
  EXPECT_EQ(zur.modulos, (std::array<std::string, 4>{"ENTRADA LOGICA", "CONTADOR RAPIDO", "NADA",
                                                     "SALIDA ANALOGICA"}));
  EXPECT_EQ(zur.codigo, "4");

  // A single NADA is stored as text, as above, but four of them mean an empty unit: type and
  // modules become empty strings and only the code stays.
  aplicarZur(zur, "MODULAR", Modulos{"NADA", "NADA", "NADA", "NADA"}, "4");
  EXPECT_EQ(zur.tipo, "");
  EXPECT_EQ(zur.modulos, (std::array<std::string, 4>{}));
  EXPECT_EQ(zur.codigo, "4");
}

TEST(ScheduleEdit, DialogReadsNumbersWithinTheirLimitsAndStoresTheMask) {
  // Empty or unreadable numbers read as 0, and 99 is cut to the last hour, 23. The mask has Sunday
  // in bit 0, so 34 = 2 + 32 sets Monday and Friday.
  Horario h{"RIEGO", "7", "", "99", "abc", "34"};
  DatosHorario d = leerHorario(h);
  EXPECT_EQ(d.nombre, "RIEGO");
  EXPECT_EQ(d.horaInicio, 7);
  EXPECT_EQ(d.minutosInicio, 0);
  EXPECT_EQ(d.horaFin, 23);
  EXPECT_EQ(d.minutosFin, 0);
  EXPECT_EQ(d.dias, (std::array<bool, 7>{false, true, false, false, false, true, false}));

  d.minutosFin = 45;
  d.dias[0] = true;  // and Sunday
  // Writes back all the fields as read, so the repaired 23 and 0 replace the old texts even where
  // nobody edited them. Sunday adds 1 to the mask: 34 becomes 35.
  guardarHorario(h, d);
  EXPECT_EQ(h.horaFin, "23");
  EXPECT_EQ(h.minutosFin, "45");
  EXPECT_EQ(h.minutosInicio, "0");
  EXPECT_EQ(h.dias, "35");
  // Each day keeps its place among seven characters, with a blank for a day that is off.
  EXPECT_EQ(diasComoLetras(h.dias), "DL   V ");

  borrarHorario(h);
  EXPECT_EQ(h.nombre, "");
  EXPECT_EQ(h.horaInicio, "");
  EXPECT_EQ(h.dias, "0");
  EXPECT_EQ(mascaraDias({false, true, false, false, false, true, false}), 34);
}

TEST(VariableNames, EveryDeclaredNameSortedIgnoringCase) {
  ProjectModel m;
  m.SGChar[3].nombre = "zeta";
  m.SGFloat[0].nombre = "Alfa";
  m.SGPtosZur[7].nombre = "BOMBA";
  m.SGTemporizadores[1].nombre = "beta";
  m.SGHorarios[19].nombre = "NOCHE";
  // A name made only of blanks counts as undeclared and stays off the list.
  m.SGInteger[5].nombre = " ";
  EXPECT_EQ(nombresDeclarados(m),
            (std::vector<std::string>{"Alfa", "beta", "BOMBA", "NOCHE", "zeta"}));
}

TEST(VariableNames, PrefixSearchStartsAtTheSecondItem) {
  const std::vector<std::string> lista = {"BOMBA", "BOYA_ALTA", "CAUDAL", "NIVEL"};
  // The search begins at index 1 and reaches index 0 last, so BOYA_ALTA wins over BOMBA. "bomb"
  // matches only BOMBA and is found after going round.
  EXPECT_EQ(buscarPorPrefijo(lista, "bo"), 1u);  // the second item comes first
  EXPECT_EQ(buscarPorPrefijo(lista, "bomb"), 0u);
  EXPECT_EQ(buscarPorPrefijo(lista, "ni"), 3u);
  EXPECT_EQ(buscarPorPrefijo(lista, "x"), std::nullopt);
  EXPECT_EQ(buscarPorPrefijo(lista, ""), std::nullopt);
  EXPECT_EQ(buscarPorPrefijo({}, "a"), std::nullopt);
  // With a single item there is no second one, and the search still has to reach index 0.
  EXPECT_EQ(buscarPorPrefijo({"A"}, "a"), 0u);
}

}  // namespace
}  // namespace veltra::project
