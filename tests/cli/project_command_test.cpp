/*
 * Runs the project command in process and checks its exit code, output and error text. Each test
 * works in its own temporary folder, where it either lets "new" create a project or writes a small
 * .kvx by hand and reads it back with "show". The exit codes keep two kinds of trouble apart: 1
 * for a request that was understood but refused, 2 for wrong arguments or a project file that is
 * not there.
 */
#include "cli/project_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/cli/cli_run.h"
#include "tests/support/json_file.h"
#include "tests/support/temp_dir.h"

namespace veltra::cli {
namespace {

using testing::TempDir;

using testing::CliRun;

CliRun project(const std::vector<std::string>& args) {
  return testing::RunCommand(runProjectCommand, args);
}

TEST(ProjectCommand, NewCreatesTheProjectInAFolderThatMayNotExistYet) {
  TempDir dir;
  const std::string kvx = (dir / "sub" / "demo.kvx").string();
  // The folder "sub" is not created by the test, so "new" has to make it before it writes the
  // three files.
  const CliRun run = project({"new", kvx});
  EXPECT_EQ(run.code, 0) << run.err;
  for (const char* name : {"demo.kvx", "demo.bas", "demo.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / "sub" / name)) << name;
  }
  // Only the beginning is compared: the default code 1, the link type RS and the CR LF line ends.
  EXPECT_TRUE(TempDir::read(kvx).starts_with("[CONFIG]\r\nCodigo=1\r\nComms=0\r\nTipo=RS\r\n"));
}

TEST(ProjectCommand, AnExistingProjectNeedsForce) {
  TempDir dir;
  const std::string kvx = (dir / "demo.kvx").string();
  ASSERT_EQ(project({"new", kvx}).code, 0);
  // The command cannot wait for an answer to its question, so it prints the question, names the
  // option that says yes and ends with 1.
  const CliRun again = project({"new", kvx});
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("El proyecto ya existe. ¿ Sobreescribirlo ?"), std::string::npos);
  EXPECT_NE(again.err.find("--force"), std::string::npos);
  EXPECT_EQ(project({"new", kvx, "--force"}).code, 0);
}

TEST(ProjectCommand, FailuresAndUsageErrorsHaveTheirExitCodes) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* stderrText;
  };
  // A valid project, so that the cases using it fail because of their arguments and not because of
  // the file.
  const auto a = dir.write("a.kvx", "[CONFIG]\nCodigo=3\n");
  const Case cases[] = {
      {{"new", (dir / "demo.txt").string()}, 1, "La extension ha de ser KVX .txt"},
      {{"show", (dir / "none.kvx").string()},
       2,
       "veltra-cli project show: P.kvx: no se ha encontrado el fichero "},
      {{"new"}, 2, "veltra-cli project new: falta el fichero del proyecto"},
      {{"show", a.string(), "--force"}, 2, "veltra-cli project show: opción desconocida --force"},
      {{"show", a.string(), "b.kvx"}, 2, "veltra-cli project show: sobra el argumento b.kvx"},
      {{"delete", a.string()}, 2, "veltra-cli project: "},
      {{}, 2, "veltra-cli project: falta la orden"},
  };
  for (const Case& c : cases) {
    const CliRun run = project(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    // A fragment is searched for, as the full message may carry the path of the temporary folder.
    EXPECT_NE(run.err.find(c.stderrText), std::string::npos) << run.err;
  }
}

TEST(ProjectCommand, AFileWithoutTheProjectSectionsIsNoProject) {
  TempDir dir;
  // An empty file, plain text and an INI file with a foreign section: all can be read, but none
  // has [CONFIG] or [BASIC].
  for (const char* text : {"", "just some notes\n", "[Main]\nayuda=help/\n"}) {
    const auto file = dir.write("notes.kvx", text);
    const CliRun run = project({"show", file.string()});
    EXPECT_EQ(run.code, 1) << text;
    EXPECT_EQ(run.out, "") << text;
    EXPECT_NE(run.err.find("no es un fichero de proyecto"), std::string::npos) << run.err;
  }
  // One of the two sections is enough.
  const auto basic = dir.write("b.kvx", "[BASIC]\nLong1_1=TOTAL\n");
  EXPECT_EQ(project({"show", basic.string()}).code, 0);
}

TEST(ProjectCommand, ShowJsonHoldsTheDeclarations) {
  TempDir dir;
  // The number after the underscore is the row, the one before it the field: Long1_3 is the name
  // in row 3 and Long2_3 its description.
  const auto kvx = dir.write("p.kvx",
                             "[CONFIG]\nCodigo=3\n[BASIC]\nLong1_3=CONTADOR\nLong2_3=cuenta\n"
                             "Hor1_1=RIEGO\nHor2_1=8\nHor3_1=5\nHor4_1=9\nHor5_1=0\nHor6_1=34\n"
                             "NumVariablesWatch=1\nVariablesWatch_1=CONTADOR\n");
  const CliRun run = project({"show", kvx.string(), "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json json = veltra::testing::ParseJson(run.out);
  // Stops here if the output is not JSON, since the lookups below need an object.
  ASSERT_FALSE(json.is_discarded()) << run.out;
  EXPECT_EQ(json["code"], 3);
  // Row 3 is the sole entry, so the unset rows 1 and 2 leave no empty elements behind.
  ASSERT_EQ(json["long"].size(), 1u);
  EXPECT_EQ(json["long"][0]["name"], "CONTADOR");
  EXPECT_EQ(json["long"][0]["block"], 3);
  // A LONG takes four bytes, so the third one starts at (3 - 1) * 4 = 8.
  EXPECT_EQ(json["long"][0]["offset"], 8);
  EXPECT_EQ(json["long"][0]["description"], "cuenta");
  // True because the watch list at the end of the file names CONTADOR.
  EXPECT_EQ(json["long"][0]["debug"], true);
  // Hour 8 and minute 5 are stored apart; the minute is padded to two digits.
  EXPECT_EQ(json["schedules"][0]["start"], "8:05");
  EXPECT_EQ(json["watch"][0]["name"], "CONTADOR");
  EXPECT_TRUE(json["char"].empty());
}

TEST(ProjectCommand, ShowListsTheDeclarationsInAlignedColumns) {
  TempDir dir;
  // The file is in CP1252, where F3 is "ó"; the output must show it as UTF-8.
  const auto kvx =
      dir.write("p.kvx",
                "[CONFIG]\nCodigo=3\n[BASIC]\nChar1_1=NIVEL\nChar2_1=nivel del dep\xF3sito\n"
                "Long1_3=CONTADOR\nTempo1_1=ESPERA\nTempo3_1=30\nHor1_1=RIEGO\nHor2_1=8\nHor3_1=5\n"
                "Hor4_1=9\nHor5_1=0\nHor6_1=34\nZur1_2=MODULAR\nZur2_2=ENTRADA LOGICA\nZur6_2=12\n"
                "PtoZur1_2=BOMBA\nNumVariablesWatch=1\nVariablesWatch_1=CONTADOR\n");
  const CliRun run = project({"show", kvx.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // Numbers in the first column start at 0, so row 3 of the longs shows as 2. The day mask 34 is
  // 32 + 2, bits 5 and 1, which print as V and L with the other days blank.
  const char* expected[] = {
      "Código de regulador: 3\n",
      ("  Nº  Nombre  Bloque  Offset  Debug  Descripción\n"
       "  0   NIVEL   1       0              nivel del depósito\n"),
      "  2   CONTADOR  3       8       sí\n",
      "  1       12      MODULAR  ENTRADA LOGICA\n",
      "  Zur0 Pto 2  BOMBA   5       2\n",
      "  0   ESPERA  30\n",
      "  0   RIEGO   8:05    9:00  [ L   V ]  34\n",
      "  LONG  CONTADOR  3       8\n",
  };
  // Each piece is searched for on its own, so the order of the sections is left open.
  for (const char* text : expected) {
    EXPECT_NE(run.out.find(text), std::string::npos) << "missing:\n" << text << "in:\n" << run.out;
  }
}

}  // namespace
}  // namespace veltra::cli
