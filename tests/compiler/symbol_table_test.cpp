// The symbol table: insertion rules, lookups, built-ins, project symbols, placement and the
// symbol listing.
#include "compiler/symbol_table.h"

#include <gtest/gtest.h>

#include "compiler/builtins.h"
#include "compiler/text.h"
#include "tests/compiler/compiler_fixture.h"

namespace veltra::compiler::testing {
namespace {

// Tipo and the remaining fields keep their defaults: both tests that call this expect Insert to
// refuse the entry.
TOperando variable(std::string nombre) {
  TOperando v;
  v.Nombre = std::move(nombre);
  v.Clase = kClaseVariable;
  return v;
}

// Goes through allNamed because findByName stops at the first match and would hide repeated
// entries.
int entriesNamed(const Compiler& c, std::string_view nombre) {
  return static_cast<int>(c.symbols().TablaSimbolos.allNamed(nombre).size());
}

TEST(SymbolTable, IndexGivesTheFirstMatchInTableOrder) {
  SymbolTable table;
  TOperando a;
  a.Nombre = "5";
  a.Alias = "CINCO";
  TOperando b;
  b.Nombre = "CINCO";
  // Positions count from 1: b lands at 1 and the two copies of a at 2 and 3. "CINCO" is therefore
  // found at 2 as an alias, but at 1 when names count too, because b's name comes earlier in the
  // table. Appending a first would make both answers 1 and the test would no longer tell the
  // lookups apart.
  table.append(b);
  table.append(a);
  table.append(a);
  EXPECT_EQ(table.findByName("5"), 2);
  EXPECT_EQ(table.findByAlias("CINCO"), 2);
  EXPECT_EQ(table.findByNameOrAlias("CINCO"), 1);
  EXPECT_EQ(table.allNamed("5"), (std::vector<int>{2, 3}));
  EXPECT_FALSE(table.findByName("6"));
  table.clear();
  EXPECT_EQ(table.count(), 0);
  EXPECT_FALSE(table.findByName("5"));
}

TEST(SymbolTable, LiteralsAtEveryOccurrenceStringsOnce) {
  auto c = compile(
      "DIM x AS LONG\nx = 5 + 5\nx = 5\nPRINT(0, 0, \"hi\", \"hi\")\n"
      "PRINT(0, 1, \"hi\")\n");
  ASSERT_TRUE(c->ok);
  // The source writes 5 three times, twice in the sum and once alone, and each one gets its own
  // entry. The string is also written three times, across two PRINT calls, yet shares one entry,
  // whose name keeps the quotes.
  EXPECT_EQ(entriesNamed(c->compiler, "5"), 3);
  EXPECT_EQ(entriesNamed(c->compiler, "\"hi\""), 1);
}

TEST(SymbolTable, BuiltinsAreRegisteredInOrderWithTheirParameters) {
  auto c = compile("");
  const SymbolTable& t = c->compiler.symbols().TablaSimbolos;
  // The routines start wherever ABS landed, because other entries precede them even without a
  // project. Each index below is relative to this position, so adding a constant ahead of them
  // does not break the loop.
  const int first = *t.findByName("ABS");
  for (size_t i = 0; i < kRutinasIntegradas.size(); ++i) {
    const TOperando& e = t[first + static_cast<int>(i)];
    SCOPED_TRACE(e.Nombre);
    EXPECT_EQ(e.Nombre, upper(kRutinasIntegradas[i].nombre));
    EXPECT_EQ(e.Clase, kClaseRutina);
    // Type 0 and the 255, 255 pair are what an entry without a type or a place in memory carries;
    // the constants and unplaced variables in this file show the same pair.
    EXPECT_EQ(e.Tipo, 0);
    EXPECT_EQ(e.Bloque, 255);
    EXPECT_EQ(e.Offset, 255);
    EXPECT_EQ(e.NumParametros, kRutinasIntegradas[i].parametros);
    for (int p = 0; p < e.NumParametros; ++p) {
      EXPECT_EQ(e.Parametros[static_cast<size_t>(p)].Nombre, "Param" + std::to_string(p + 1));
      EXPECT_EQ(e.Parametros[static_cast<size_t>(p)].Tipo, kTipoFloat);
    }
  }
  // Since positions start at 1, count() is also the last position. ABS at first and the end at
  // first + 53 make 54 entries, so adding a routine means changing this number and perhaps the
  // last name.
  EXPECT_EQ(t.count(), first + 53);
  EXPECT_EQ(t[t.count()].Nombre, "TIMERCUMPLIDO");
}

// Uses a different slot in each grid, and mixed case, so that the expected offsets and upper-case
// names cannot come out right by accident.
project::ProjectModel sampleProject() {
  project::ProjectModel model;
  model.SGInteger[5].nombre = "Contador";
  model.SGChar[0].nombre = "tecla";
  model.SGPtosZur[3].nombre = "Puerta";
  model.SGTemporizadores[2].nombre = "Riego";
  model.SGHorarios[4].nombre = "noche";
  return model;
}

TEST(SymbolTable, ProjectSymbolsComeFirstAndKeepTheirAddresses) {
  auto c = compile("", sampleProject());
  const SymbolTable& t = c->compiler.symbols().TablaSimbolos;
  struct Expect {
    const char* nombre;
    const char* alias;
    int32_t clase, tipo;
    int bloque, offset;
  };
  // Variables get their block and a byte offset of slot times size: integer slot 5 gives 5 * 2 =
  // 10, and slot 3 of SGPtosZur gives 3 * 2 = 6. Timers and schedules become constants instead,
  // with the slot number as the name and the project's name as the alias, so Riego in slot 2 is
  // "2" alias "RIEGO". The order here is the table's order, not the order of assignment in
  // sampleProject.
  const Expect expected[] = {
      {"TECLA", "", 3, kTipoChar, 1, 0},      {"CONTADOR", "", 3, kTipoInteger, 2, 10},
      {"PUERTA", "", 3, kTipoInteger, 5, 6},  {"2", "RIEGO", 1, kTipoLong, 255, 255},
      {"4", "NOCHE", 1, kTipoLong, 255, 255}, {"0", "MEMORIA", 1, kTipoLong, 255, 255},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TOperando& e = t[static_cast<int>(i) + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.Nombre, expected[i].nombre);
    EXPECT_EQ(e.Alias, expected[i].alias);
    EXPECT_EQ(e.Clase, expected[i].clase);
    EXPECT_EQ(e.Tipo, expected[i].tipo);
    EXPECT_EQ(e.Bloque, expected[i].bloque);
    EXPECT_EQ(e.Offset, expected[i].offset);
  }
  // The sample project adds five entries. The built-in constants then run from MEMORIA at 6 to
  // TECLAINTRO at 48, which puts ABS at 49.
  EXPECT_EQ(t[5 + 43].Alias, "TECLAINTRO");
  EXPECT_EQ(t[5 + 44].Nombre, "ABS");
}

TEST(SymbolTable, ProjectNamesAreUsableInAnyCase) {
  auto c = compile("contador = riego + NOCHE\n", sampleProject());
  ASSERT_TRUE(c->ok) << ::testing::PrintToString(utf8(c->compiler.resultado().Compilador));
  // The aliases are replaced by their slot numbers, 2 for riego and 4 for NOCHE, while the
  // variable is stored under its upper-case name.
  EXPECT_EQ(code(c->compiler),
            (std::vector<std::string>{"LOAD 2", "LOAD 4", "ADD +", "STORE CONTADOR"}));
}

TEST(SymbolTable, ProjectNameCollidingWithABuiltinIsReported) {
  project::ProjectModel model;
  model.SGByte[0].nombre = "beep";
  auto c = compile("", model);
  // The collision happens before parsing; the parse clears the abort request and goes on.
  EXPECT_TRUE(c->ok);
  EXPECT_EQ(
      utf8(c->compiler.resultado().Compilador),
      (std::vector<std::string>{"12:00:00 ...Compilando...", "Línea: 0",
                                "Error 8: Nombre duplicado BEEP", "12:00:00 Sintaxis Comprobada"}));
}

TEST(SymbolTable, LookupsReportAndStopWhileAborted) {
  auto c = compile("");
  Compiler& k = c->compiler;
  // Drops the messages of the compilation, so that the comparisons below see just those of the
  // lookups.
  k.mensajes().ListaMensajes.clear();
  EXPECT_EQ(k.symbols().valorConstante("TECLA_PUNTO"), "46");
  EXPECT_EQ(k.symbols().tipoDe("ON"), kTipoLong);
  EXPECT_EQ(k.symbols().claseDe("ON"), kClaseConstante);
  // This lookup is the turning point: the unknown constant is reported and raises the abort
  // request. From here the unknown names give 0 without a second message and Insert leaves the
  // table as it was, so the successful lookups have to come before it.
  EXPECT_EQ(k.symbols().valorConstante("NADA"), "");
  EXPECT_EQ(k.mensajes().ListaMensajes,
            (std::vector<std::string>{"Error : Cte NADA no declarada"}));
  EXPECT_TRUE(k.mensajes().abortRequest);
  EXPECT_EQ(k.symbols().tipoDe("ZZ"), 0);
  EXPECT_EQ(k.symbols().claseDe("ZZ"), 0);
  const int before = k.symbols().TablaSimbolos.count();
  k.symbols().Insert(variable("NUEVA"), 255, 255);
  EXPECT_EQ(k.symbols().TablaSimbolos.count(), before);
  EXPECT_EQ(k.mensajes().ListaMensajes.size(), 1u);
}

TEST(SymbolTable, BlankVariableNamesAreNotInserted) {
  auto c = compile("");
  Compiler& k = c->compiler;
  const int before = k.symbols().TablaSimbolos.count();
  // Two spaces rather than an empty string: the name has a length but nothing in it.
  k.symbols().Insert(variable("  "), 255, 255);
  EXPECT_EQ(k.symbols().TablaSimbolos.count(), before);
}

TEST(SymbolTable, OverflowSetsTheFailureAndShowsItsMessage) {
  auto c = compile("");
  Compiler& k = c->compiler;
  TOperando literal;
  literal.Nombre = "1";
  literal.Clase = kClaseConstante;
  literal.Tipo = kTipoLong;
  // The loop ends because equal literals are each added as a new entry; if Insert merged them, the
  // count would stop growing and the test would hang.
  while (k.symbols().TablaSimbolos.count() < SymbolTable::kCapacidad)
    k.symbols().Insert(literal, 255, 255);
  // A table filled exactly to its capacity is still no failure. It takes one more insertion to
  // raise it, and that entry is dropped.
  EXPECT_FALSE(k.mensajes().abortRequest);
  k.symbols().Insert(literal, 255, 255);
  EXPECT_EQ(k.symbols().TablaSimbolos.count(), SymbolTable::kCapacidad);
  EXPECT_TRUE(k.resultado().FalloCompilacion);
  EXPECT_TRUE(k.mensajes().abortRequest);
  EXPECT_EQ(c->ui.messages,
            (std::vector<std::string>{"Excedido el numero de elementos de actualtabla"}));
}

// Variables declared with DIM are placed by the second load of the project symbols.
TEST(SymbolTable, PlacementFillsBlockSixUpTo255Bytes) {
  auto c = compile("DIM a[250] AS BYTE\nDIM i AS INTEGER\nDIM f AS FLOAT\nDIM c AS CHAR\n");
  ASSERT_TRUE(c->ok);
  Compiler& k = c->compiler;
  // An empty project leaves the DIM variables as the ones to place.
  k.symbols().CargarSimbolosProyecto({});
  // Names have to be given in upper case, as the table stores them; an unknown one would
  // dereference an empty result.
  const auto at = [&](const char* name) {
    const TOperando& e = k.symbols().TablaSimbolos[*k.symbols().TablaSimbolos.findByName(name)];
    return std::pair<int, int>{e.Bloque, e.Offset};
  };
  EXPECT_EQ(at("A"), (std::pair<int, int>{6, 0}));
  EXPECT_EQ(at("I"), (std::pair<int, int>{6, 250}));
  // Four more bytes would end at 256: the float does not fit, and placement stops there.
  EXPECT_EQ(at("F"), (std::pair<int, int>{255, 255}));
  // C comes after F, so it keeps the unplaced pair whatever its size: the placement does not go on
  // to look for smaller variables that would fit.
  EXPECT_EQ(at("C"), (std::pair<int, int>{255, 255}));
  EXPECT_EQ(c->ui.messages, (std::vector<std::string>{"Memoria llena"}));
  EXPECT_TRUE(k.resultado().FalloCompilacion);
}

TEST(SymbolTable, ExactlyFullBlockSixFits) {
  // The array takes offsets 0 to 250 and the float 251 to 254, so the block ends at 255, one byte
  // less than the total refused in the test above.
  auto c = compile("DIM a[251] AS BYTE\nDIM f AS FLOAT\n");
  ASSERT_TRUE(c->ok);
  c->compiler.symbols().CargarSimbolosProyecto({});
  const TOperando& f =
      c->compiler.symbols().TablaSimbolos[*c->compiler.symbols().TablaSimbolos.findByName("F")];
  EXPECT_EQ(f.Offset, 251);
  EXPECT_EQ(f.Bloque, 6);
  EXPECT_TRUE(c->ui.messages.empty());
  EXPECT_FALSE(c->compiler.resultado().FalloCompilacion);
}

TEST(SymbolTable, ListingShowsEveryKindOfSymbol) {
  auto c = compile(
      "DIM n AS LONG\nDIM t[3] AS CHAR\nSUB f(p AS BYTE)\nENDSUB\n"
      "PRINT(0, 0, \"Ay\")\n",
      sampleProject());
  ASSERT_TRUE(c->ok);
  Compiler& k = c->compiler;
  const std::vector<std::string>& pane = k.resultado().CodigoFinal;
  // The pane already holds the output of the compilation; remembering its size lets the test look
  // at the listed lines alone.
  const size_t before = pane.size();
  k.symbols().ListarSimbolos();
  const std::vector<std::string> lines =
      utf8({pane.begin() + static_cast<long>(before), pane.end()});
  EXPECT_EQ(lines.front(), "");
  EXPECT_EQ(lines.back(), "");
  // N and T show 255,255 because the project symbols have been loaded just once here, and DIM
  // variables get their place on the second load.
  for (const char* expected :
       {"var CONTADOR @2,10", "Cte 2", "Cte 13", "sub ABS", "--------> Param1", "var N @255,255",
        "var array T @255,255", "sub F", "--------> P", "Rom cte \"Ay\" tamaño 4", "2 A", "3 y"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
  const auto rom = std::find(lines.begin(), lines.end(), "Rom cte \"Ay\" tamaño 4");
  // Makes sure two more lines follow before they are read. The search above accepts "2 A" and "3
  // y" anywhere, whereas here they must come directly after their string, in order.
  ASSERT_LE(rom + 3, lines.end());
  EXPECT_EQ(*(rom + 1), "2 A");
  EXPECT_EQ(*(rom + 2), "3 y");
}

}  // namespace
}  // namespace veltra::compiler::testing
