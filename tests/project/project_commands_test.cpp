/*
 * Runs the commands that create, open, save and copy a .kvx project against real files in a
 * temporary folder. A command gets a ProjectModel, a RecordingUi and a recording host, and the
 * tests then compare the messages, the questions, the host's call list and the files left on disk.
 * The order inside host.calls is part of what is checked, as editors are closed, opened and saved
 * at set points of a command. Tests that reopen or copy a project build it with nuevoProyecto
 * first and clear host.calls, so that only the calls of the command under test remain.
 */
#include "project/project_commands.h"

#include <gtest/gtest.h>

#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"
#include "util/ini_file.h"

namespace veltra::project {
namespace {

using testing::RecordingUi;
using testing::TempDir;

// Puts the calls it overrides into one list, so that a single comparison covers both the calls and
// their order. Only file names are kept, which makes the expectations independent of the temporary
// folder. A caption is stored bare, without a verb in front, and saveEditorAs leaves no entry
// here.
struct RecordingHost : ProjectHost {
  void closeAllEditors() override { calls.push_back("close"); }
  void openEditor(const std::filesystem::path& file) override {
    calls.push_back("open " + file.filename().string());
  }
  void saveAllEditors() override { calls.push_back("save"); }
  void setProjectCaption(const std::string& caption) override { calls.push_back(caption); }
  std::vector<std::string> calls;
};

TEST(NuevoProyecto, CreatesTheProjectAndItsCompanions) {
  TempDir dir;
  RecordingUi ui;
  RecordingHost host;
  ProjectModel m;
  // A leftover from an earlier project: creating a new one has to empty this slot.
  m.SGChar[0].nombre = "OLD";
  // The path has no extension and the command supplies it, so "demo" becomes "demo.kvx" and both
  // companions take the same stem.
  ASSERT_TRUE(nuevoProyecto(m, dir / "demo", ui, host));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(m.FicheroProyecto, (dir / "demo.kvx").string());
  EXPECT_TRUE(std::filesystem::exists(dir / "demo.bas"));
  EXPECT_TRUE(std::filesystem::exists(dir / "demo.txt"));
  EXPECT_EQ(m.ficheros, (std::vector<std::string>{"demo.bas", "demo.txt"}));
  EXPECT_TRUE(m.SGChar[0].nombre.empty());
  EXPECT_FALSE(m.ProyectoModificado);  // saved
  // One row and not zero: an emptied watch list keeps a single blank row, which the first marked
  // variable fills.
  EXPECT_EQ(m.SGDatos.size(), 1u);
  // The editors close before anything of the new project shows. Only the .bas gets an editor; the
  // .txt is created and listed without being opened.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"close", "Proyecto: demo.kvx", "open demo.bas", "save"}));

  util::IniFile ini;
  // Loads the file again, so that the checks see what reached the disk and not just the model.
  ASSERT_EQ(util::IniFile::load(dir / "demo.kvx", ini), util::IniFile::LoadStatus::Ok);
  EXPECT_EQ(ini.value("BASIC", "NumFicheros"), "2");
  EXPECT_EQ(ini.value("BASIC", "F1"), "demo.bas");
  EXPECT_EQ(ini.value("BASIC", "F2"), "demo.txt");
  EXPECT_EQ(ini.value("BASIC", "Tempo3_1"), "");  // "Nuevo" empties the counts
}

TEST(NuevoProyecto, RefusesBadNamesWithTheirMessages) {
  struct Case {
    const char* name;
    const char* message;
  };
  // The message ends with the extension that was found, and "demo.KVX2" shows that it is compared
  // as a whole, not by its first letters. The empty name leaves a path that ends in a separator
  // and so has no file name.
  const Case cases[] = {
      {"", "El proyecto ha de tener nombre"},
      {"demo.txt", "La extension ha de ser KVX .txt"},
      {"demo.KVX2", "La extension ha de ser KVX .KVX2"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto existing = dir.write("demo.txt", "notes");
    RecordingUi ui;
    // A question asked too early would be answered Yes here, and the command would go on to write.
    // The empty question list and the unchanged demo.txt rule that out.
    ui.answer = true;
    RecordingHost host;
    ProjectModel m;
    m.FicheroProyecto = "/old/p.kvx";
    EXPECT_FALSE(nuevoProyecto(m, std::filesystem::path(dir.path()) / c.name, ui, host));
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(ui.questions.empty());
    // A refused name still changes the model: the previous path is dropped, so no project is open
    // afterwards.
    EXPECT_TRUE(m.FicheroProyecto.empty());
    EXPECT_EQ(TempDir::read(existing), "notes");
  }
}

// The answer decides about the .kvx alone. On Yes it is written anew, so Codigo=4 turns into the
// default 1, while the existing demo.bas keeps its text and only the missing demo.txt is created.
TEST(NuevoProyecto, AsksBeforeReplacingAndKeepsCompanionContents) {
  TempDir dir;
  const auto kvx = dir.write("demo.kvx", "[CONFIG]\nCodigo=4\n");
  dir.write("demo.bas", "PRINT 1\n");
  RecordingHost host;
  ProjectModel m;

  // Without an answer set the recorder says No, and the project file must then stay as it was.
  RecordingUi no;
  EXPECT_FALSE(nuevoProyecto(m, kvx, no, host));
  EXPECT_EQ(no.questions, std::vector<std::string>{"El proyecto ya existe. ¿ Sobreescribirlo ?"});
  EXPECT_EQ(TempDir::read(kvx), "[CONFIG]\nCodigo=4\n");

  RecordingUi yes;
  yes.answer = true;
  ASSERT_TRUE(nuevoProyecto(m, kvx, yes, host));
  EXPECT_NE(TempDir::read(kvx).find("Codigo=1"), std::string::npos);
  EXPECT_EQ(TempDir::read(dir / "demo.bas"), "PRINT 1\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "demo.txt"));
}

TEST(NuevoProyecto, ReportsAFolderThatCannotHoldTheProject) {
  TempDir dir;
  RecordingUi ui;
  RecordingHost host;
  ProjectModel m;
  // The parent folder does not exist and the command does not create it, so the failure is
  // reported with the full path.
  const auto path = dir / "missing" / "demo.kvx";
  EXPECT_FALSE(nuevoProyecto(m, path, ui, host));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"No se puede crear " + path.string()});
}

TEST(AbrirProyecto, ReadsTheModelAndOpensTheMainSource) {
  TempDir dir;
  RecordingUi ui;
  RecordingHost host;
  ProjectModel m;
  ASSERT_TRUE(nuevoProyecto(m, dir / "demo.kvx", ui, host));
  m.SGFloat[0].nombre = "CAUDAL";
  m.marcarDebug(m.SGFloat, 0, true);
  ASSERT_TRUE(guardarProyecto(m, ui, host));

  // A second model, so that what it holds can only have come from the file. The watch mark has to
  // make the trip as well, though the file keeps it as a name in the watch list.
  ProjectModel opened;
  host.calls.clear();
  ASSERT_TRUE(abrirProyecto(opened, dir / "demo.kvx", ui, host));
  EXPECT_EQ(opened.SGFloat[0].nombre, "CAUDAL");
  EXPECT_TRUE(opened.SGFloat[0].marcaDebug);
  EXPECT_EQ(opened.ficheros, (std::vector<std::string>{"demo.bas", "demo.txt"}));
  // Opening ends with the main source; unlike creating, it triggers no save.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"close", "Proyecto: demo.kvx", "open demo.bas"}));
}

TEST(AbrirProyecto, AMissingFileIsReportedAndTheProgramGoesOn) {
  TempDir dir;
  RecordingUi ui;
  RecordingHost host;
  ProjectModel m;
  // The extension is right here, so the refusal comes from the file not being there.
  EXPECT_FALSE(abrirProyecto(m, dir / "nada.kvx", ui, host));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"No se ha encontrado el fichero " +
                                                  (dir / "nada.kvx").string()});
}

// Extension and existence are both checked before closeAllEditors. A wrong choice therefore costs
// nothing: the host gets no call and the model still names the old project, whereas nuevoProyecto
// clears the path on a refused name.
TEST(AbrirProyecto, AFileThatIsNoProjectIsRefusedBeforeAnythingCloses) {
  TempDir dir;
  const auto bas = dir.write("demo.bas", "PRINT(0, 0, 1)\n");
  RecordingUi ui;
  RecordingHost host;
  ProjectModel m;
  m.FicheroProyecto = "/old/p.kvx";
  EXPECT_FALSE(abrirProyecto(m, bas, ui, host));
  EXPECT_FALSE(abrirProyecto(m, dir / "nada.kvx", ui, host));
  EXPECT_EQ(ui.messages, (std::vector<std::string>{
                             "La extension ha de ser KVX .bas",
                             "No se ha encontrado el fichero " + (dir / "nada.kvx").string()}));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(m.FicheroProyecto, "/old/p.kvx");
}

// Saves the companion as the IDE's editors do, recording the call.
struct SavingHost : RecordingHost {
  // Records first, then leaves the work to the base class, so that the companions appear on disk
  // under their new names and their contents can be compared.
  bool saveEditorAs(const std::filesystem::path& current,
                    const std::filesystem::path& target) override {
    calls.push_back("save " + current.filename().string() + " as " + target.filename().string());
    return ProjectHost::saveEditorAs(current, target);
  }
};

TEST(GuardarComo, CopiesTheProjectAndItsCompanionsUnderTheNewName) {
  TempDir dir;
  RecordingUi ui;
  SavingHost host;
  ProjectModel m;
  ASSERT_TRUE(nuevoProyecto(m, dir / "demo.kvx", ui, host));
  // Written after the project was created, so the copies must carry the present contents and not
  // what nuevoProyecto put there.
  dir.write("demo.bas", "PRINT(0, 0, 1)\n");
  dir.write("demo.txt", "notas");
  // Changed in memory only. This name tells the two project files apart later on: it has to reach
  // copia.kvx and must not reach demo.kvx.
  m.SGChar[0].nombre = "NIVEL";
  m.ProyectoModificado = true;
  host.calls.clear();

  ASSERT_TRUE(guardarComo(m, dir / "copia", ui, host));
  EXPECT_EQ(m.FicheroProyecto, (dir / "copia.kvx").string());
  EXPECT_EQ(m.ficheros, (std::vector<std::string>{"copia.bas", "copia.txt"}));
  EXPECT_FALSE(m.ProyectoModificado);
  // The companions move first, the .txt before the .bas, then the editors are saved, and the
  // caption changes last.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"save demo.txt as copia.txt", "save demo.bas as copia.bas",
                                      "save", "Proyecto: copia.kvx"}));
  EXPECT_EQ(TempDir::read(dir / "copia.bas"), "PRINT(0, 0, 1)\n");
  EXPECT_EQ(TempDir::read(dir / "copia.txt"), "notas");
  util::IniFile ini;
  ASSERT_EQ(util::IniFile::load(dir / "copia.kvx", ini), util::IniFile::LoadStatus::Ok);
  EXPECT_EQ(ini.value("BASIC", "Char1_1"), "NIVEL");
  EXPECT_EQ(ini.value("BASIC", "F1"), "copia.bas");  // the copy names its own files
  // The old project is left as it was saved.
  ASSERT_EQ(util::IniFile::load(dir / "demo.kvx", ini), util::IniFile::LoadStatus::Ok);
  EXPECT_EQ(ini.value("BASIC", "Char1_1"), "");
  EXPECT_TRUE(ui.messages.empty());
}

TEST(GuardarComo, StopsWithoutAProjectOnNoAndOnAnotherExtension) {
  TempDir dir;
  RecordingUi ui;
  SavingHost host;
  ProjectModel none;
  // With no project open the command stops at once, before any question or message.
  EXPECT_FALSE(guardarComo(none, dir / "x.kvx", ui, host));
  EXPECT_TRUE(ui.questions.empty());

  ProjectModel m;
  ASSERT_TRUE(nuevoProyecto(m, dir / "demo.kvx", ui, host));
  const auto other = dir.write("otro.kvx", "[CONFIG]\nCodigo=9\n");
  host.calls.clear();
  EXPECT_FALSE(guardarComo(m, other, ui, host));  // answered No
  EXPECT_EQ(ui.questions, std::vector<std::string>{"El proyecto ya existe. ¿ Sobreescribirlo ?"});
  EXPECT_EQ(TempDir::read(other), "[CONFIG]\nCodigo=9\n");

  EXPECT_FALSE(guardarComo(m, dir / "notas.txt", ui, host));
  // The list holds this one entry, so neither the missing project nor the answer No produced a
  // message earlier.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"La extension ha de ser KVX .txt"});
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(m.FicheroProyecto, (dir / "demo.kvx").string());
}

// A failed copy must leave no trace: path, companion names, changed cell and unsaved flag all
// stay, so the user can choose another folder and lose nothing.
TEST(GuardarComo, AFolderThatCannotBeWrittenKeepsTheModelAndTheOldFile) {
  TempDir dir;
  RecordingUi ui;
  SavingHost host;
  ProjectModel m;
  ASSERT_TRUE(nuevoProyecto(m, dir / "demo.kvx", ui, host));
  const std::string before = TempDir::read(dir / "demo.kvx");
  m.SGChar[0].nombre = "NIVEL";
  m.ProyectoModificado = true;
  host.calls.clear();
  const auto target = dir / "falta" / "copia.kvx";
  EXPECT_FALSE(guardarComo(m, target, ui, host));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Error en Fichero: " + target.string()});
  EXPECT_EQ(m.FicheroProyecto, (dir / "demo.kvx").string());
  EXPECT_EQ(m.ficheros, (std::vector<std::string>{"demo.bas", "demo.txt"}));
  EXPECT_TRUE(m.ProyectoModificado);
  EXPECT_EQ(m.SGChar[0].nombre, "NIVEL");
  // No companion was saved under a new name, which means the target is tried before the host is
  // called. In the other order a failure would leave editors pointing at the copy.
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(TempDir::read(dir / "demo.kvx"), before);
}

TEST(GuardarProyecto, WithoutAProjectOnlyClearsTheFlag) {
  RecordingUi ui;
  RecordingHost host;
  ProjectModel m;
  m.ProyectoModificado = true;
  // Having no project is not an error: the result is true, and there is nothing for the host to
  // save.
  EXPECT_TRUE(guardarProyecto(m, ui, host));
  EXPECT_FALSE(m.ProyectoModificado);
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace veltra::project
