/*
 * Runs the compile command in process on small programs written to a temporary directory, then
 * checks the exit code, both output streams and the files it writes. The exit code sorts the
 * outcomes: 0 for a compiled program, 1 for one that does not compile or does not fit, 2 for bad
 * arguments or missing input files, 3 for a scanner failure. Reports on the program go to standard
 * output, while modal messages, usage errors and gcc-style diagnostics go to standard error. Tests
 * that need symbols first write a project file from a ProjectModel.
 */
#include "cli/compile_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "project/project_file.h"
#include "project/project_model.h"
#include "tests/cli/cli_run.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"

namespace veltra::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

using testing::CliRun;

CliRun run(const std::vector<std::string>& args) {
  return testing::RunCommand(runCompileCommand, args);
}

// Borrows the splitting in CliRun by passing the text as its output. A final newline adds no empty
// line, and a carriage return would stay on its line.
std::vector<std::string> lines(const std::string& text) {
  return CliRun{0, text, {}}.lines();
}

// Bracket classes, because GoogleTest may match with POSIX extended expressions, which define no
// \d; the std::regex further down does accept it.
constexpr const char* kTime = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]";

TEST(CompileCommand, CorrectProgramPrintsStageLinesAndExitsZero) {
  testing::TempDir dir;
  const auto source = dir.write("ok.bas", "DIM x AS LONG\r\nx = 1\r\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string t(kTime);
  EXPECT_THAT(
      lines(r.out),
      ElementsAre(MatchesRegex(t + " \\.\\.\\.Compilando\\.\\.\\."),
                  MatchesRegex(t + " Sintaxis Comprobada"),
                  MatchesRegex(t + " Generadas Instrucciones Temporales"),
                  MatchesRegex(t + " Generadas Instrucciones Finales"),
                  MatchesRegex(t + " Generado código interpretable"), "====================",
                  MatchesRegex(t + "   Comprobado\\. Compilado sin errores\\. "),
                  "Nº de instrucciones: 4", "Memoria libre: 100%"));
  EXPECT_EQ(r.err, "");
}

// The caret stands under column 5, the asterisk. The absolute position works out when a line break
// counts as two characters, even though the source has bare newlines: 15 + 7 + 5 = 27.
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

// Each error once more on stderr as compilers write it, at its token; an error at the end
// of the input stands on the file's last line, past its text.
TEST(CompileCommand, GccDiagnosticsPointAtTheOffendingToken) {
  // Columns count from 1. In "undeclared", zz starts at column 9 of its line. For input that ends
  // too soon the column is one past the text: "  x = 2" has 7 characters, giving 3:8, and "WHILE x
  // < 3" has 11, giving 2:12 although a line break follows. The "semantic" row also shows that
  // names ignore case, since X collides with x.
  const struct {
    const char* name;
    const char* program;
    int code;
    const char* diagnostic;
  } cases[] = {
      {"syntax", "DIM x AS LONG\nx = 1\nx = * 2\n", 1, ":3:5: error: syntax error"},
      {"semantic", "DIM x AS INTEGER\nDIM X AS BYTE\n", 1,
       ":2:5: error: Error 8: Nombre duplicado X"},
      {"undeclared", "DIM x AS LONG\nx = 1 + zz\n", 1,
       ":2:9: error: Error 9: Variable ZZ no declarada"},
      {"utf8", "Beep(1, 2)\n", 1, ":1:1: error: Error 6: número de parametros incorrecto"},
      {"end of input", "DIM x AS LONG\r\nIF x > 1 THEN\r\n  x = 2", 1, ":3:8: error: syntax error"},
      {"end after a break", "DIM x AS LONG\nWHILE x < 3\n", 1, ":2:12: error: syntax error"},
      {"line end", "DIM i AS LONG\nFOR i = 1 TO 10\n", 1, ":2:16: error: syntax error"},
      {"scanner", "DIM x AS LONG\n  x = 1 + \"", 1, ":2:11: error: syntax error"},
  };
  // The stage lines carry the time, which may move on between the two runs.
  const auto untimed = [](const std::string& text) {
    return std::regex_replace(text, std::regex("\\d\\d:\\d\\d:\\d\\d"), "hh:mm:ss");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string source = dir.write("d.bas", c.program).string();
    // The plain run is the baseline: asking for gcc diagnostics may not alter the exit code's
    // meaning or standard output, and adds just one line after whatever standard error held
    // already.
    const CliRun plain = run({source});
    const CliRun r = run({source, "--diagnostics", "gcc"});
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(untimed(r.out), untimed(plain.out));
    EXPECT_EQ(r.err, plain.err + source + c.diagnostic + "\n");
  }
}

TEST(CompileCommand, GccDiagnosticsOfALexemeOverflowStandAtItsStart) {
  testing::TempDir dir;
  const auto source =
      dir.write("l.bas", "DIM x AS LONG\n x = " + std::string(300, 'q') + "\n").string();
  // The overlong name begins at column 6, after " x = ", so the position is its start and not the
  // character where the buffer ran out.
  const CliRun r = run({source, "--diagnostics", "gcc"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "LexLib: yytext overflow\n" + source + ":2:6: error: LexLib: yytext overflow\n");
}

TEST(CompileCommand, TheProjectBesideTheSourceIsUsedAndSaidSo) {
  testing::TempDir dir;
  veltra::testing::RecordingUi ui;
  project::ProjectModel model;
  // Same directory and same stem as s.bas, which is what lets the command find it without
  // --project.
  model.FicheroProyecto = (dir / "s.kvx").string();
  model.SGLong[2].nombre = "Contador";
  ASSERT_TRUE(project::writeProjectFile(model, ui));
  const auto source = dir.write("s.bas", "Contador = Contador + 1\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "Se usa el proyecto que está junto al fuente: " + model.FicheroProyecto + "\n");
  // A project named on the command line wins, and nothing is said.
  const auto other = dir.write("o.kvx", "[CONFIG]\r\nCodigo=1\r\n");
  const CliRun named = run({source.string(), "--project", other.string()});
  // The named project does not define Contador, so the failure proves that s.kvx was not consulted
  // as well.
  EXPECT_EQ(named.code, 1);
  EXPECT_EQ(named.err, "");
}

TEST(CompileCommand, WritesTheParserAndIntermediatePanes) {
  testing::TempDir dir;
  // A Windows-1252 source: the string holds "ñ" as one byte.
  const auto source = dir.write("p.bas", "PRINT(0, 1, \"a\xF1o\")\r\n");
  // The source byte 0xF1 has to come out as UTF-8 in each pane. The escape in the literal above
  // ends by itself, because the "o" after it is no hexadecimal digit.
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
  // The project is p.kvx and the source s.bas, so the project is not picked up on its own and
  // Contador is unknown until --project names it.
  EXPECT_EQ(run({source.string()}).code, 1);
  const CliRun r = run({source.string(), "--project", model.FicheroProyecto});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST(CompileCommand, AMissingProjectIsAMissingInputFile) {
  testing::TempDir dir;
  const auto source = dir.write("s.bas", "\n");
  const CliRun r = run({source.string(), "--project", (dir / "none.kvx").string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("veltra-cli compile: --project: no se ha encontrado el fichero"),
            std::string::npos)
      << r.err;
}

TEST(CompileCommand, ScannerErrorEndsWithExitThree) {
  testing::TempDir dir;
  const auto source = dir.write("l.bas", "DIM x AS LONG\nx = " + std::string(300, 'q') + "\n");
  const CliRun r = run({source.string()});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "LexLib: yytext overflow\n");
  // The scanner failure stops everything: after the opening stage line there is neither a
  // separator nor a closing result line.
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

// The letter takes two bytes in UTF-8 but must give a single message and count as one column. With
// two characters per line break the position is 15 + 2 = 17.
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
  // In order: no source, an option without its value, an unknown option, two sources, a missing
  // source, a directory as source, a missing settings file, --image without a value, and an
  // unknown diagnostics format.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {source, "--parser"},
           {source, "--bogus", "x"},
           {source, source},
           {(dir / "missing.bas").string()},
           {dir.path().string()},
           {source, "--settings", (dir / "missing.ini").string()},
           {source, "--image"},
           {source, "--diagnostics", "msvc"},
       }) {
    const CliRun r = run(args);
    EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err.rfind("veltra-cli compile: ", 0), 0u) << r.err;
    // Arguments are checked before compilation starts, so not even the first stage line is
    // printed.
    EXPECT_EQ(r.out, "");
  }
}

// Binary mode keeps zero bytes and line ends as they are on disk. A file that cannot be opened
// reads as an empty string.
std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "x = 300" with x the first INTEGER variable of a project (block 2, offset 0) and the
// first ZUR unit renamed, at a program area from 0x1000.
TEST(CompileCommand, WritesTheImageAndItsListingByteExact) {
  testing::TempDir dir;
  const auto source = dir.write("p.bas", "x = 300\r\n");
  const auto settings =
      dir.write("s.ini", "[parametros]\r\nInicio_Basic=4096\r\nInicio_Bios=8192\r\n");
  project::ProjectModel model;
  model.SGInteger[0].nombre = "X";
  model.SGZurs[0].codigo = "9";
  model.SGZurs[0].modulos[0] = "SALIDA ANALOGICA";
  model.FicheroProyecto = (dir.path() / "p.kvx").string();
  veltra::testing::RecordingUi ui;
  ASSERT_TRUE(project::writeProjectFile(model, ui));
  const CliRun r =
      run({source.string(), "--project", model.FicheroProyecto, "--settings", settings.string(),
           "--image", (dir / "p.bin").string(), "--memo", (dir / "memo.txt").string()});
  ASSERT_EQ(r.code, 0) << r.out << r.err;

  // Sizes add up as 10 + 9 x 5 + 142 + 4 x 7 + 3 = 228. Numbers are stored low byte first, so 300
  // is 0x2C, 1. The first unit's code 9 is followed by 4 for its analogue output module; the other
  // nine units have no modules.
  std::string expected = {char(0xE2), 0, 4, 0, 10, 9, 4, 0, 0, 0};
  for (char unit = 1; unit < 10; ++unit) expected += std::string{unit, 0, 0, 0, 0};
  // Parentheses matter here: std::string(40, '\0') is forty zero bytes, while braces would make a
  // string of two characters. The braces used for the instructions keep their embedded zeros,
  // which a plain literal would cut at the first one.
  expected += char(20) + std::string(40, '\0') + char(20) + std::string(100, '\0');
  expected += std::string{0x0C, 0, 5, 2, 0, 0, 0};  // JMP 2
  expected += std::string{1, 5, 0, 0x2C, 1, 0, 0};  // LOAD 300
  expected += std::string{0, 1, 1, 2, 0, 0, 0};     // STORE X (INTEGER) @2,0
  expected += std::string{0x0D, 0, 0, 0, 0, 0, 0};  // FINPRG
  expected += '\0';                                 // no string constants
  // Checksum: 4 + 10 + (9 + 4) + (1 + ... + 9) + 20 + 20 + 19 + 51 + 4 + 13 = 199.
  expected += char(199);
  expected += '\0';  // L = 226: the pad byte makes the length even
  ASSERT_EQ(expected.size(), 228u);
  EXPECT_EQ(readBytes(dir / "p.bin"), expected);
  const auto memo = lines(readBytes(dir / "memo.txt"));
  ASSERT_FALSE(memo.empty());
  // The listing shows the image as 16-bit words: E2 00 becomes 0x00E2, and the checksum 199 with
  // its pad byte becomes 0x00C7.
  EXPECT_EQ(memo[0], "\tdata 0x00E2");
  EXPECT_EQ(memo[1], "\tdata 0x0004");
  EXPECT_EQ(memo.back(), "\tdata 0x00C7");
}

TEST(CompileCommand, VariablesOverflowingBlockSixFailAndWriteNoImage) {
  testing::TempDir dir;
  const auto source = dir.write("m.bas", "DIM a[200] AS LONG\nDIM b AS BYTE\nb = 1\n").string();
  const auto image = dir / "m.bin";
  const CliRun r = run({source, "--image", image.string(), "--diagnostics", "gcc"});
  EXPECT_EQ(r.code, 1);
  // The diagnostic points at the first declared name, a, and not at the statement that uses b.
  EXPECT_EQ(r.err, "Memoria llena\n" + source + ":1:5: error: Memoria llena\n");
  EXPECT_EQ(r.out.find("Compilado sin errores"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(image));
}

// The same program compiles in the first test, so it is the area that is too small: 16500 - 16384
// leaves 116 bytes. The message goes to standard output as the last line.
TEST(CompileCommand, TooLargeProgramFailsAndWritesNoImage) {
  testing::TempDir dir;
  const auto source = dir.write("p.bas", "DIM x AS LONG\r\nx = 1\r\n");
  const auto settings =
      dir.write("s.ini", "[parametros]\r\nInicio_Basic=16384\r\nInicio_Bios=16500\r\n");
  const CliRun r =
      run({source.string(), "--settings", settings.string(), "--image", (dir / "p.bin").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(lines(r.out).back(), ">>>>>> Programa demasiado grande. ");
  EXPECT_FALSE(std::filesystem::exists(dir / "p.bin"));
}

}  // namespace
}  // namespace veltra::cli
