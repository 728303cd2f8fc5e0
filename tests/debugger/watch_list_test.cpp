/*
 * Exercises the watch list, whose rows live in the project model's SGDatos. Marking a named symbol
 * looks it up in the model's tables and adds a row with its type, block and offset; WatchList then
 * changes values through the debug calls or removes rows. The last tests follow the list through a
 * saved and reopened project and through names that cannot be restored. WatchList counts rows from
 * 1 while SGDatos is indexed from 0, which is why the tests keep adding or subtracting one.
 */
#include "debugger/watch_list.h"

#include <gtest/gtest.h>

#include "project/project_file.h"
#include "tests/debugger/debugger_fixture.h"

namespace veltra::debugger::testing {
namespace {

using Escritura = FakeDebugCalls::Escritura;

// Holds one named symbol from each of six tables, marked in a fixed order, so NIVEL is row 1 and
// BOMBA is row 6.
class WatchListTest : public ::testing::Test {
 protected:
  WatchListTest() {
    f.model.SGByte[2].nombre = "NIVEL";
    f.model.SGFloat[1].nombre = "CAUDAL";
    f.model.SGLong[2].nombre = "CONTADOR";
    f.model.SGInteger[0].nombre = "TEMP";
    f.model.SGChar[5].nombre = "SIGNO";
    f.model.SGPtosZur[9].nombre = "BOMBA";
    for (const char* n : {"NIVEL", "CAUDAL", "CONTADOR", "TEMP", "SIGNO", "BOMBA"}) {
      // The names have to be in the tables before this call, because marking searches the tables
      // by name.
      MarcarVariableDepuracion(f.model, n);
    }
    // ModificarValor refuses to ask for anything unless animation is on. Setting it after watch is
    // built works because watch looks at the live state.
    f.estado.animando = true;
  }
  // Returns the row number as WatchList counts it, or 0 when the name is not listed. Subtract 1
  // for an SGDatos index only when the name is known to be present.
  size_t Fila(const std::string& nombre) const {
    for (size_t i = 0; i < f.model.SGDatos.size(); ++i) {
      if (f.model.SGDatos[i].nombre == nombre) return i + 1;
    }
    return 0;
  }

  // Declared before watch, which is built from its members and has to be destroyed first.
  DebuggerFixture f;
  WatchList watch{f.estado, f.model, f.calls, f.ui};
};

TEST_F(WatchListTest, RestoredNamesFillTheFirstRowThenAppend) {
  ASSERT_EQ(f.model.SGDatos.size(), 6u);
  EXPECT_EQ(f.model.SGDatos[0].nombre, "NIVEL");
  EXPECT_EQ(f.model.SGDatos[0].tipo, "BYTE");
  EXPECT_EQ(f.model.SGDatos[0].bloque, "1");
  // Offsets come from the table index and the element size: SGByte[2] lands at 42, as bytes start
  // at 40 in block 1, and SGLong[2] at 2 * 4 = 8.
  EXPECT_EQ(f.model.SGDatos[0].offset, "42");
  EXPECT_EQ(f.model.SGDatos[2].offset, "8");
  EXPECT_EQ(f.model.SGDatos[5].tipo, "INT");
  // A name already listed, a blank one and an unknown one all leave the list as it was.
  MarcarVariableDepuracion(f.model, "NIVEL");
  MarcarVariableDepuracion(f.model, "  ");
  MarcarVariableDepuracion(f.model, "NADIE");
  EXPECT_EQ(f.model.SGDatos.size(), 6u);
}

TEST_F(WatchListTest, ModificarValorWritesTheEncodedValue) {
  struct Caso {
    const char* nombre;
    const char* texto;
    Escritura escritura;
  };
  // Each expected write gives block, offset and bytes, low byte first: 258 is 0x0102, so TEMP
  // sends 2 and then 1.
  const std::vector<Caso> casos = {
      {"NIVEL", "255", {"cola", 1, 42, {255}}},
      {"CAUDAL", "3,5", {"cola", 4, 4, {0, 0, 0x60, 0x40}}},
      {"CAUDAL", "3.5", {"cola", 4, 4, {0, 0, 0x60, 0x40}}},
      {"CONTADOR", "-2", {"cola", 3, 8, {0xFE, 0xFF, 0xFF, 0xFF}}},
      {"TEMP", "258", {"cola", 2, 0, {2, 1}}},
      {"SIGNO", "-128", {"cola", 1, 5, {0x80}}},
  };
  for (const Caso& c : casos) {
    // The fake keeps adding writes to this list, so it is emptied to compare one case at a time.
    f.calls.escrituras.clear();
    f.model.SGDatos[Fila(c.nombre) - 1].valor = "17";
    f.ui.respuestas = {c.texto};
    watch.ModificarValor(Fila(c.nombre));
    EXPECT_EQ(f.calls.escrituras, std::vector<Escritura>{c.escritura}) << c.nombre << c.texto;
    EXPECT_EQ(f.ui.preguntas.back().titulo, "Modificar valor");
    EXPECT_EQ(f.ui.preguntas.back().prompt, c.nombre);
    EXPECT_EQ(f.ui.preguntas.back().inicial, "17");
    EXPECT_EQ(f.model.SGDatos[Fila(c.nombre) - 1].valor, "17");  // the next tick shows it
  }
}

TEST_F(WatchListTest, ModificarValorRefusals) {
  f.estado.animando = false;
  f.ui.respuestas = {"5"};
  watch.ModificarValor(1);
  EXPECT_EQ(f.ui.messages,
            std::vector<std::string>{"No esta en modo animación\r\nPulse el boton \"animar\" para "
                                     "activarlo"});
  // The mode is checked before the input box opens, so the prepared answer is still unused and is
  // cleared below.
  EXPECT_TRUE(f.ui.preguntas.empty());
  f.estado.animando = true;
  f.ui.respuestas.clear();
  watch.ModificarValor(1);  // cancelled input box
  EXPECT_EQ(f.ui.preguntas.size(), 1u);
  f.ui.respuestas = {"5"};
  watch.ModificarValor(1);
  EXPECT_EQ(f.ui.preguntas.size(), 2u);
  // One write after two boxes shows that the cancelled one wrote nothing.
  EXPECT_EQ(f.calls.escrituras.size(), 1u);
  f.calls.escrituras.clear();
  // The offset is kept as text and parsed when writing, so a malformed one surfaces as a message.
  f.model.SGDatos[0].offset = "4a";
  f.ui.respuestas = {"5"};
  watch.ModificarValor(1);
  EXPECT_EQ(f.ui.messages.back(), "'4a' no es un valor entero válido");
  // A row past the end of the list must neither write nor fail.
  watch.ModificarValor(99);
  EXPECT_TRUE(f.calls.escrituras.empty());
}

TEST_F(WatchListTest, ModificarValorWritesNothingForAValueTheTypeCannotHold) {
  for (const auto& [nombre, texto] : std::vector<std::pair<const char*, const char*>>{
           {"NIVEL", "300"}, {"CAUDAL", "tres"}, {"TEMP", "1,5"}, {"SIGNO", "-129"}}) {
    f.ui.messages.clear();
    f.ui.respuestas = {texto};
    watch.ModificarValor(Fila(nombre));
    ASSERT_EQ(f.ui.messages.size(), 1u) << nombre;
    EXPECT_NE(f.ui.messages[0].find("no es válido para una variable"), std::string::npos);
  }
  // The messages are cleared on every pass, so this is the text for -129, one below the CHAR
  // minimum.
  EXPECT_EQ(f.ui.messages.back(),
            "El valor \"-129\" no es válido para una variable CHAR: admite números enteros de "
            "-128 a 127");
  EXPECT_TRUE(f.calls.escrituras.empty());
}

TEST_F(WatchListTest, QuitarDeLaListaClearsTheMarkAndTheRow) {
  for (const char* n : {"CAUDAL", "BOMBA", "TEMP"}) {
    // The row is looked up again for each name, since removing one moves up those below it.
    watch.QuitarDeLaLista(Fila(n));
    EXPECT_EQ(Fila(n), 0u) << n;
  }
  EXPECT_FALSE(f.model.SGFloat[1].marcaDebug);
  // BOMBA is listed as INT, but its mark is kept in SGPtosZur, so removal must find the right
  // table.
  EXPECT_FALSE(f.model.SGPtosZur[9].marcaDebug);
  EXPECT_TRUE(f.model.ProyectoModificado);
  f.model.SGDatos[0].tipo = "WORD";
  watch.QuitarDeLaLista(1);  // a type with no table changes nothing
  EXPECT_EQ(f.model.SGDatos.size(), 3u);
}

TEST(WatchListAlone, RemovingTheOnlyVariableLeavesTheHeaderAlone) {
  DebuggerFixture f;
  f.model.SGLong[0].nombre = "N";
  MarcarVariableDepuracion(f.model, "N");
  ASSERT_EQ(f.model.SGDatos.size(), 1u);
  WatchList watch{f.estado, f.model, f.calls, f.ui};
  watch.QuitarDeLaLista(1);
  EXPECT_TRUE(f.model.SGDatos.empty());
}

TEST(WatchListAlone, AReopenedProjectRestoresItsWatchList) {
  DebuggerFixture f;
  f.model.FicheroProyecto = (f.dir / "p.kvx").string();
  f.model.SGLong[3].nombre = "CONTADOR";
  f.model.SGByte[0].nombre = "B0";
  f.model.marcarDebug(f.model.SGLong, 3, true);
  f.model.marcarDebug(f.model.SGByte, 0, true);
  ASSERT_TRUE(project::writeProjectFile(f.model, f.settingsUi));
  project::ProjectModel reabierto;
  reabierto.FicheroProyecto = f.model.FicheroProyecto;
  // The restorer passed here turns the saved names back into rows; offset 12 below is index 3
  // times 4 bytes.
  ASSERT_TRUE(project::readProjectFile(reabierto, f.settingsUi, RestauradorWatch()));
  ASSERT_EQ(reabierto.SGDatos.size(), 2u);
  EXPECT_EQ(reabierto.SGDatos[0].nombre, "CONTADOR");
  EXPECT_EQ(reabierto.SGDatos[0].offset, "12");
  EXPECT_EQ(reabierto.SGDatos[1].nombre, "B0");
  EXPECT_TRUE(reabierto.SGLong[3].marcaDebug);
}

TEST(WatchListAlone, NamesNoTableHoldsAreNotedAsSkipped) {
  DebuggerFixture f;
  f.model.SGLong[3].nombre = "CONTADOR";
  std::vector<std::string> omitidas;
  // The restorer writes into omitidas, which therefore has to outlive it. Blank names and repeats
  // are not noted as skipped.
  const project::WatchRestorer restaurar = RestauradorWatch(omitidas);
  for (const char* nombre : {"CONTADOR", "X", "  ", "CONTADOR", "TOTAL"})
    restaurar(f.model, nombre);
  // A DIM variable of the program has no slot in the tables.
  EXPECT_EQ(omitidas, (std::vector<std::string>{"X", "TOTAL"}));
  ASSERT_EQ(f.model.SGDatos.size(), 1u);
  EXPECT_EQ(f.model.SGDatos[0].nombre, "CONTADOR");
}

}  // namespace
}  // namespace veltra::debugger::testing
