/*
 * Checks how a ProjectModel is written to a .kvx file and read back, down to key order, line ends
 * and damaged input. FicheroProyecto names the file in both directions, so a read test writes a
 * short INI text, points the model at it and calls readProjectFile. Cells are keyed by table,
 * column and row, both counted from 1, so Char2_1 is the second column of slot 0. Watched
 * variables travel apart from the tables, as a count and numbered names that are looked up again
 * on reading. Bad values end as blanks or defaults, while a missing file is refused.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"
#include "util/ini_file.h"

namespace veltra::project {
namespace {

using testing::RecordingUi;
using testing::TempDir;

// Sets the values the write test looks for later, among them code 3, port 1 and two companions.
// Nothing is written here; the path only tells writeProjectFile where to put the file.
ProjectModel demoModel(const TempDir& dir) {
  ProjectModel m;
  m.FicheroProyecto = (dir / "DEMO.kvx").string();
  m.ficheros = {"DEMO.bas", "DEMO.txt"};
  m.CodigoDepurador = 3;
  m.PuertoDepurador = 1;
  m.SGChar[0].nombre = "NIVEL";
  m.SGChar[0].descripcion = "nivel del deposito";
  return m;
}

// Returns the keys in the order of the section's entries, unsorted, because the tests compare
// their order as well as their presence.
std::vector<std::string> keysOf(const util::IniFile& ini, const char* section) {
  std::vector<std::string> keys;
  for (const auto& entry : ini.entries(section)) keys.push_back(entry.first);
  return keys;
}

TEST(ProjectFile, WritesEverySectionAndKeyInItsFixedOrderWithCrLf) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m = demoModel(dir);
  m.ProyectoModificado = true;
  ASSERT_TRUE(writeProjectFile(m, ui));
  EXPECT_FALSE(m.ProyectoModificado);
  EXPECT_TRUE(ui.messages.empty());

  const std::string text = TempDir::read(dir / "DEMO.kvx");
  // The raw text is compared here, since the parsed view used further down says nothing about line
  // ends.
  EXPECT_TRUE(
      text.starts_with("[CONFIG]\r\nCodigo=3\r\nComms=1\r\nTipo=RS\r\n[BASIC]\r\nNumFicheros=2\r\n"
                       "Tempo1_1=\r\nTempo2_1=\r\nTempo3_1=0\r\n"))
      << text.substr(0, 120);

  std::vector<std::string> expected = {"NumFicheros"};
  // Lists the keys of one table row by row, with the column before the underscore and the row
  // after it. rows("Tempo", 3, 20) gives Tempo1_1, Tempo2_1, Tempo3_1, Tempo1_2 and so on to
  // Tempo3_20, 60 keys in all.
  auto rows = [&](const std::string& prefix, int columns, int count) {
    for (int r = 1; r <= count; ++r) {
      for (int c = 1; c <= columns; ++c) {
        expected.push_back(prefix + std::to_string(c) + "_" + std::to_string(r));
      }
    }
  };
  rows("Tempo", 3, 20);
  rows("Hor", 6, 20);
  // One key for each entry of m.ficheros, placed between the schedules and the variables, although
  // their count opens the section.
  expected.insert(expected.end(), {"F1", "F2"});
  rows("Char", 4, 40);
  rows("Byte", 4, 40);
  rows("Int", 4, 100);
  rows("Long", 4, 60);
  rows("Float", 4, 60);
  rows("Zur", 6, 10);
  rows("PtoZur", 4, 80);
  // VariablesWatch_1 is written although nothing is marked, because the watch list of a new model
  // already holds one blank row.
  expected.insert(expected.end(), {"NumVariablesWatch", "VariablesWatch_1"});

  const util::IniFile ini = util::IniFile::fromBytes(text);
  EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"CONFIG", "BASIC"}));
  EXPECT_EQ(keysOf(ini, "CONFIG"), (std::vector<std::string>{"Codigo", "Comms", "Tipo"}));
  EXPECT_EQ(keysOf(ini, "BASIC"), expected);
  EXPECT_EQ(ini.value("BASIC", "Char1_1"), "NIVEL");
  EXPECT_EQ(ini.value("BASIC", "Char2_1"), "nivel del deposito");
  // Columns 3 and 4 hold the block and offset worked out from the slot. Byte4_1 is 40 because the
  // 40 Char slots take offsets 0 to 39 of the block that both tables share.
  EXPECT_EQ(ini.value("BASIC", "Char3_1"), "1");
  EXPECT_EQ(ini.value("BASIC", "Char4_1"), "0");
  EXPECT_EQ(ini.value("BASIC", "Byte4_1"), "40");
  // The unit code defaults to the index counted from 0, so row 10 holds 9.
  EXPECT_EQ(ini.value("BASIC", "Zur6_10"), "9");
  EXPECT_EQ(ini.value("BASIC", "Tempo3_1"), "0");
}

TEST(ProjectFile, SaveThenReadGivesEverythingBack) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m = demoModel(dir);
  m.TipoComms = "Q5";
  // Several entries sit in the last slot of their table, such as Byte 39, Float 59 and schedule
  // 19, where a loop ending one row early would lose them. Accents and signs such as × must
  // survive the trip too.
  m.SGByte[39] = {"ULTIMO", "último byte", {}, false};
  m.SGInteger[10] = {"PRESION", "bar × 10", {}, false};
  m.SGLong[2] = {"CONTADOR", "piezas", {}, false};
  m.SGFloat[59] = {"CAUDAL", "", {}, false};
  m.SGPtosZur[9] = {"SONDA", "sonda exterior", {}, false};
  m.SGTemporizadores[4] = {"ESPERA", "arranque", "12345"};
  m.SGHorarios[19] = {"RIEGO", "8", "30", "9", "0", "34"};
  m.SGZurs[2] = {"17",
                 "2 ENTRADAS LOG. y 2 SALIDAS LOG.",
                 {"ENTRADA LOGICA", "ENTRADA LOGICA", "SALIDA LOGICA", "CONTADOR RAPIDO"}};
  // Marked in the order Long, Char, point, which differs from the order of the tables in the file.
  // The rows have to come back in marking order.
  m.marcarDebug(m.SGLong, 2, true);
  m.marcarDebug(m.SGChar, 0, true);
  m.marcarDebug(m.SGPtosZur, 9, true);
  ASSERT_TRUE(writeProjectFile(m, ui));

  ProjectModel back;
  // Only the path is handed over, so whatever matches below was read from the file.
  back.FicheroProyecto = m.FicheroProyecto;
  ASSERT_TRUE(readProjectFile(back, ui));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(back.CodigoDepurador, 3);
  for (size_t t = 0; t < 5; ++t) {
    const VariableTable& a = *m.tablasVariables()[t];
    const VariableTable& b = *back.tablasVariables()[t];
    for (size_t s = 0; s < a.size(); ++s) {
      EXPECT_EQ(b[s].nombre, a[s].nombre);
      EXPECT_EQ(b[s].descripcion, a[s].descripcion);
    }
  }
  EXPECT_EQ(back.SGPtosZur[9].descripcion, "sonda exterior");
  EXPECT_EQ(back.SGTemporizadores[4].conteo, "12345");
  EXPECT_EQ(back.SGTemporizadores[4].descripcion, "arranque");
  // This timer was never set. Its default "0" is written out and so comes back, unlike a count
  // whose key is absent.
  EXPECT_EQ(back.SGTemporizadores[0].conteo, "0");
  const Horario& h = back.SGHorarios[19];
  EXPECT_EQ(std::vector<std::string>(
                {h.nombre, h.horaInicio, h.minutosInicio, h.horaFin, h.minutosFin, h.dias}),
            std::vector<std::string>({"RIEGO", "8", "30", "9", "0", "34"}));
  EXPECT_EQ(back.SGZurs[2].codigo, "17");
  EXPECT_EQ(back.SGZurs[2].tipo, m.SGZurs[2].tipo);
  EXPECT_EQ(back.SGZurs[2].modulos, m.SGZurs[2].modulos);
  EXPECT_EQ(back.SGZurs[5].codigo, "5");

  ASSERT_EQ(back.SGDatos.size(), 3u);
  EXPECT_EQ(back.SGDatos[0].nombre, "CONTADOR");
  EXPECT_EQ(back.SGDatos[1].nombre, "NIVEL");
  EXPECT_EQ(back.SGDatos[2].nombre, "SONDA");
  EXPECT_TRUE(back.SGLong[2].marcaDebug);
  EXPECT_TRUE(back.SGPtosZur[9].marcaDebug);
}

// Absent keys leave blank text and not the defaults of a new model: the timer count is "" instead
// of "0", and the unit code is "" instead of its index.
TEST(ProjectFile, AFileWithOnlyConfigOpensWithEmptyTables) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  m.FicheroProyecto = dir.write("p.kvx", "[CONFIG]\nCodigo=7\n").string();
  // Shows that reading replaces the tables, so names of a project opened earlier do not stay
  // behind.
  m.SGChar[0].nombre = "OLD";
  ASSERT_TRUE(readProjectFile(m, ui));
  EXPECT_EQ(m.CodigoDepurador, 7);
  EXPECT_TRUE(m.SGChar[0].nombre.empty());
  EXPECT_TRUE(m.SGTemporizadores[0].conteo.empty());
  EXPECT_TRUE(m.SGZurs[0].codigo.empty());  // an absent Zur6_ key leaves no code
  EXPECT_TRUE(m.SGHorarios[0].dias.empty());
  EXPECT_EQ(m.SGDatos.size(), 1u);
}

// Text, an empty value, a missing key and a number beyond 32 bits all give 1, while "$10" is read
// as hexadecimal 16. Section and key match in any case, and blanks around the value are dropped,
// as "codigo= 12 " shows.
TEST(ProjectFile, CodigoThatIsNoIntegerReadsAsOne) {
  struct Case {
    const char* content;
    uint16_t codigo;
  };
  const Case cases[] = {
      {"[CONFIG]\nCodigo=abc\n", 1},
      {"[CONFIG]\nCodigo=\n", 1},
      {"[BASIC]\n", 1},
      {"[CONFIG]\nCodigo=99999999999\n", 1},
      {"[CONFIG]\nCodigo=$10\n", 16},
      {"[config]\ncodigo= 12 \n", 12},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RecordingUi ui;
    ProjectModel m;
    // Neither the default nor an expected result, so a reader that leaves the field alone on bad
    // input would be noticed.
    m.CodigoDepurador = 55;
    m.FicheroProyecto = dir.write("p.kvx", c.content).string();
    ASSERT_TRUE(readProjectFile(m, ui));
    EXPECT_EQ(m.CodigoDepurador, c.codigo) << c.content;
  }
}

// The address cells of the file are not used on reading. Slot 5 keeps block 2 and offset 10, that
// is 5 slots of 2 bytes, in spite of the 9 and 77 in the text, and the watch row takes its address
// from the table as well.
TEST(ProjectFile, HandEditedAddressesChangeNothing) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  m.FicheroProyecto = dir.write("p.kvx",
                                "[BASIC]\nInt1_6=PRESION\nInt3_6=9\nInt4_6=77\n"
                                "NumVariablesWatch=1\nVariablesWatch_1=PRESION\n")
                          .string();
  ASSERT_TRUE(readProjectFile(m, ui));
  EXPECT_EQ(m.SGInteger[5].nombre, "PRESION");
  EXPECT_EQ(m.SGInteger.bloque(), 2);
  EXPECT_EQ(m.SGInteger.offset(5), 10);
  ASSERT_EQ(m.SGDatos.size(), 1u);
  EXPECT_EQ(m.SGDatos[0].bloque, "2");
  EXPECT_EQ(m.SGDatos[0].offset, "10");
}

// A cell is its key as the file spells it: in any case, the first of two equal keys, and
// never a key that only reads as the same numbers.
TEST(ProjectFile, CellsAreReadByTheirExactKeysIgnoringCase) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  m.FicheroProyecto = dir.write("p.kvx",
                                "[BASIC]\nchar1_3=Primero\nCHAR1_3=Segundo\nChar2_3= nota \n"
                                "Char01_4=cero\nChar1_+5=signo\nChar1_05=cero\nChar1_41=fuera\n"
                                "Char1_=nada\n1_2=sin\nTEMPO3_2=500\nzur6_1=9\nZur2_1=4\n"
                                "hor6_1=1111100\nPtoZur1_2=SALIDA\n[OTRA]\nChar1_1=ajeno\n")
                          .string();
  ASSERT_TRUE(readProjectFile(m, ui));
  EXPECT_EQ(m.SGChar[2].nombre, "Primero");
  EXPECT_EQ(m.SGChar[2].descripcion, "nota");
  // Slots that the odd keys would hit if they were read as numbers: Char01_4 would fill slot 3,
  // Char1_+5 and Char1_05 slot 4. Slot 39 must not catch row 41, and slot 0 stays blank because
  // its key stands in [OTRA].
  for (size_t row : {0u, 3u, 4u, 39u}) EXPECT_EQ(m.SGChar[row].nombre, "") << row;
  EXPECT_EQ(m.SGTemporizadores[1].conteo, "500");
  EXPECT_EQ(m.SGZurs[0].codigo, "9");
  EXPECT_EQ(m.SGZurs[0].modulos[0], "4");
  EXPECT_EQ(m.SGHorarios[0].dias, "1111100");
  EXPECT_EQ(m.SGPtosZur[1].nombre, "SALIDA");
}

// Names are taken by number from 1 up to the count, whatever the order of the lines: 1 is B, 2 is
// blank and skipped, 3 is A, 4 is NADIE. Number 5 lies beyond the count of 4, and
// VariablesWatch_04 is not the key of number 4.
TEST(ProjectFile, WatchNamesFollowTheCountAndSkipBlanksAndUnknowns) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  m.FicheroProyecto = dir.write("p.kvx",
                                "[BASIC]\nChar1_1=A\nChar1_2=B\nChar1_3=C\nNumVariablesWatch=4\n"
                                "VariablesWatch_3=A\nVariablesWatch_1=B\nVariablesWatch_2=\n"
                                "VariablesWatch_4=NADIE\nVariablesWatch_5=C\nVariablesWatch_04=C\n")
                          .string();
  // The callback receives the names before they are looked up, so NADIE arrives although no
  // variable is called that.
  std::vector<std::string> restored;
  ASSERT_TRUE(readProjectFile(
      m, ui, [&](ProjectModel&, const std::string& nombre) { restored.push_back(nombre); }));
  EXPECT_EQ(restored, (std::vector<std::string>{"B", "A", "NADIE"}));
}

// Trying every number up to the count would mean over two thousand million lookups, so the work
// has to depend on the keys present in the file. The single name stored under the highest number
// must still be restored.
TEST(ProjectFile, AHugeWatchCountOpensAtOnce) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  m.FicheroProyecto = dir.write("p.kvx",
                                "[BASIC]\nChar1_1=A\nNumVariablesWatch=2147483647\n"
                                "VariablesWatch_2147483647=A\n")
                          .string();
  ASSERT_TRUE(readProjectFile(m, ui));
  ASSERT_EQ(m.SGDatos.size(), 1u);
  EXPECT_EQ(m.SGDatos[0].nombre, "A");
}

TEST(ProjectFile, GarbageOpensWithoutACrash) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 rng(99);
  for (int round = 0; round < 50; ++round) {
    TempDir dir;
    RecordingUi ui;
    std::string bytes(static_cast<size_t>(rng() % 8192), '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 256);
    // The leading newline ends whatever random line came before, so the valid section must be
    // recognised behind any garbage. The negative count restores no name and leaves the one blank
    // watch row.
    bytes += "\n[BASIC]\nTempo1_1=T\nNumVariablesWatch=-5\n";
    ProjectModel m;
    m.FicheroProyecto = dir.write("p.kvx", bytes).string();
    ASSERT_TRUE(readProjectFile(m, ui));
    EXPECT_EQ(m.SGTemporizadores[0].nombre, "T");
    EXPECT_EQ(m.SGDatos.size(), 1u);
  }
}

// A file without keys empties the tables, but a missing file must not, so the check for it comes
// before the model is touched.
TEST(ProjectFile, AMissingFileShowsItsMessageAndLeavesTheModel) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  m.FicheroProyecto = (dir / "nada.kvx").string();
  m.SGChar[0].nombre = "KEEP";
  EXPECT_FALSE(readProjectFile(m, ui));
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{"No se ha encontrado el fichero " + m.FicheroProyecto});
  EXPECT_EQ(m.SGChar[0].nombre, "KEEP");
}

TEST(ProjectFile, AFailingSaveReportsOnceAndWritesNothing) {
  TempDir dir;
  RecordingUi ui;
  ProjectModel m;
  // The folder does not exist, so the write fails. Comparing the whole message list also catches a
  // second report of the same failure.
  m.FicheroProyecto = (dir / "no-folder" / "p.kvx").string();
  m.ProyectoModificado = true;
  EXPECT_FALSE(writeProjectFile(m, ui));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Error en Fichero: " + m.FicheroProyecto});
  EXPECT_TRUE(m.ProyectoModificado);  // still to be saved
}

TEST(ProjectFile, SavingKeepsForeignKeysAndSectionsOfAnExistingFile) {
  TempDir dir;
  RecordingUi ui;
  const auto file = dir.write("p.kvx",
                              "[CONFIG]\nCodigo=9\nExtra=keep\n[BASIC]\nChar1_1=OLD\n"
                              "Nota=mine\n[Otro]\nk=v\n");
  ProjectModel m;
  m.FicheroProyecto = file.string();
  m.SGChar[0].nombre = "NEW";
  ASSERT_TRUE(writeProjectFile(m, ui));
  const util::IniFile ini = util::IniFile::fromBytes(TempDir::read(file));
  EXPECT_EQ(ini.value("CONFIG", "Extra"), "keep");
  EXPECT_EQ(ini.value("BASIC", "Nota"), "mine");
  EXPECT_EQ(ini.value("Otro", "k"), "v");
  EXPECT_EQ(ini.value("BASIC", "Char1_1"), "NEW");
  // The model was never read from this file, so its default 1 replaces the 9.
  EXPECT_EQ(ini.value("CONFIG", "Codigo"), "1");
  // Keys already present are changed where they stand and the lacking ones go to the end of their
  // section, which leaves Extra between Codigo and Comms. The fixed key order thus holds only for
  // a file written from nothing.
  EXPECT_EQ(keysOf(ini, "CONFIG"), (std::vector<std::string>{"Codigo", "Extra", "Comms", "Tipo"}));
}

TEST(ProjectFile, WithoutAProjectNothingIsWritten) {
  RecordingUi ui;
  ProjectModel m;
  m.ProyectoModificado = true;
  // A path made of blanks counts as no project. The save then succeeds without writing and still
  // clears the flag.
  m.FicheroProyecto = "  ";
  EXPECT_TRUE(writeProjectFile(m, ui));
  EXPECT_FALSE(m.ProyectoModificado);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace veltra::project

namespace veltra::project {
namespace {

TEST(ProjectFile, TheShippedExampleOpens) {
  testing::RecordingUi ui;
  ProjectModel m;
  // The macro has to expand to a string literal, because it is joined to the rest of the path by
  // literal concatenation.
  m.FicheroProyecto = VELTRA_EXAMPLES_DIR "/deposito/deposito.kvx";
  ASSERT_TRUE(readProjectFile(m, ui));
  EXPECT_EQ(m.SGInteger[0].descripcion, "nivel del depósito en cm");
  EXPECT_EQ(m.SGFloat[0].descripcion, "caudal en m³/h");
  // Each unit has 8 points, so slot 8 is the first point of unit 1.
  EXPECT_EQ(m.SGPtosZur[8].nombre, "SONDA_NIVEL");
  EXPECT_EQ(m.SGZurs[0].modulos[3], "SALIDA LOGICA");
  ASSERT_EQ(m.SGDatos.size(), 2u);
  EXPECT_EQ(m.SGDatos[0].nombre, "NIVEL");
  EXPECT_EQ(m.SGDatos[1].tipo, "LONG");
}

}  // namespace
}  // namespace veltra::project
