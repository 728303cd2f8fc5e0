#include "cli/compile_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "project/project_file.h"
#include "project/project_model.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

struct CliRun {
  int code = -1;
  std::string out;
  std::string err;
};

CliRun run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CliRun r;
  r.code = runCompileCommand(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

constexpr const char* kTime = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]";

TEST(CompileCommand, CorrectProgramPrintsStageLinesAndExitsZero) {
  testing::TempDir dir;
  const auto source = dir.write("ok.bas", "DIM x AS LONG\r\nx = 1\r\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(lines(r.out),
              ElementsAre(MatchesRegex(std::string(kTime) + " \\.\\.\\.Compilando\\.\\.\\."),
                          MatchesRegex(std::string(kTime) + " Sintaxis Comprobada")));
  EXPECT_EQ(r.err, "");
}

TEST(CompileCommand, SyntaxErrorOnLineThreePrintsTheReportAndExitsOne) {
  testing::TempDir dir;
  const auto source = dir.write("bad.bas", "DIM x AS LONG\nx = 1\nx = * 2\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(lines(r.out), ElementsAre("syntax error: character  27 linea 3 char 5", "x = * 2 ",
                                        "    ^", "====================",
                                        MatchesRegex(std::string(kTime) + "      Fallo")));
}

TEST(CompileCommand, SemanticErrorPrintsItsLinesInUtf8) {
  testing::TempDir dir;
  const auto source = dir.write("e.bas", "Beep(1, 2)\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(lines(r.out), ElementsAre("Línea: 1", "Error 6: número de parametros incorrecto",
                                        "====================", ::testing::_));
}

TEST(CompileCommand, WritesTheParserAndIntermediatePanes) {
  testing::TempDir dir;
  // A Windows-1252 source: the string holds "ñ" as one byte.
  const auto source = dir.write("p.bas", "PRINT(0, 1, \"a\xF1o\")\r\n");
  const CliRun r =
      run({source.string(), "--parser", (dir / "parser.txt").string(), "--intermediate",
           (dir / "inter.txt").string(), "--final", (dir / "final.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(testing::TempDir::read(dir / "inter.txt"), "Linea 1 LOAD \"año\"\nLinea 0 PRINT \n");
  EXPECT_EQ(testing::TempDir::read(dir / "parser.txt"),
            "--> linea 1 CONST_ARRAY_OF_CHAR \"año\"\n--> linea 1 PRINT 1 elementos\n");
  EXPECT_THAT(lines(testing::TempDir::read(dir / "final.txt")), ::testing::Contains("Cte 13"));
}

TEST(CompileCommand, Utf8SourceIsAccepted) {
  testing::TempDir dir;
  const auto source = dir.write("u.bas", "PRINT(0, 1, \"año\")\n");
  const CliRun r = run({source.string(), "--intermediate", (dir / "i.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(lines(testing::TempDir::read(dir / "i.txt"))[0], "Linea 1 LOAD \"año\"");
}

TEST(CompileCommand, ReadsTheProjectsSymbols) {
  testing::TempDir dir;
  veltra::testing::RecordingUi ui;
  project::ProjectModel model;
  model.FicheroProyecto = (dir / "p.kvx").string();
  model.SGLong[2].nombre = "Contador";
  ASSERT_TRUE(project::writeProjectFile(model, ui));
  const auto source = dir.write("s.bas", "Contador = Contador + 1\n");
  EXPECT_EQ(run({source.string()}).code, 1);
  const CliRun r = run({source.string(), "--project", model.FicheroProyecto});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST(CompileCommand, MissingProjectFails) {
  testing::TempDir dir;
  const auto source = dir.write("s.bas", "\n");
  const CliRun r = run({source.string(), "--project", (dir / "none.kvx").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("No se ha encontrado el fichero"), std::string::npos);
}

TEST(CompileCommand, ScannerErrorEndsWithExitThree) {
  testing::TempDir dir;
  const auto source = dir.write("l.bas", "DIM x AS LONG\nx = " + std::string(300, 'q') + "\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "LexLib: yytext overflow\n");
  EXPECT_THAT(lines(r.out),
              ElementsAre(MatchesRegex(std::string(kTime) + " \\.\\.\\.Compilando\\.\\.\\.")));
}

TEST(CompileCommand, ModalMessagesGoToStandardError) {
  testing::TempDir dir;
  const auto source = dir.write("m.bas", "DIM x AS LONG\nx = 1 # 2\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Lex-> Caracter Illegal\n");
}

TEST(CompileCommand, NonAsciiLetterInAUtf8NameIsOneIllegalCharacter) {
  testing::TempDir dir;
  const auto source = dir.write("n.bas", "DIM a AS LONG\nAÑO = 1\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Lex-> Caracter Illegal\n");
  EXPECT_EQ(lines(r.out)[0], "syntax error: character  17 linea 2 char 2");
}

TEST(CompileCommand, UsageErrorsExitTwo) {
  testing::TempDir dir;
  const std::string source = dir.write("s.bas", "\n").string();
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {source, "--parser"},
           {source, "--bogus", "x"},
           {source, source},
           {(dir / "missing.bas").string()},
           {dir.path().string()},
           {source, "--settings", (dir / "missing.ini").string()},
           {source, "--image", (dir / "o.bin").string()},
       }) {
    const CliRun r = run(args);
    EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace veltra::cli
