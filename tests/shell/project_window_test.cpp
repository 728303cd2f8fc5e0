// The project commands of the main window: the "Proyecto" menu with its dialogs, the tree,
// the details page, leaving the program, and a whole session from a new project to the
// reopened one.
#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <deque>
#include <filesystem>

#include "shell/compile_panes.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/io_panel.h"
#include "shell/schedule_dialog.h"
#include "shell/zur_dialog.h"
#include "tests/shell/shell_fixture.h"
#include "util/ini_file.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;
using Dialog = shell::MainWindow::ProjectDialog;
using project::Rejilla;

// Every test works in the "trabajo" folder inside the fixture's temporary folder. The window never
// shows a real project file dialog: its askProjectFile hook logs each request in `asked` and takes
// the reply from `answers`. So a test can check what was asked for as well as what ended up in the
// model, the widgets and on disk.
class ProjectWindow : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    fs::create_directories(dir / "trabajo");
    open();
  }
  // A new main window over the same settings, its file dialogs answered from `answers`.
  void open() {
    // makeWindow destroys any earlier window and builds a new one, so the hooks below have to be
    // set again each time.
    makeWindow();
    // Replaced by an empty function, so a command that calls it comes back to the test.
    window->halt = [] {};
    window->askProjectFile = [this](Dialog kind, const QString& start) {
      // Recorded before the queue is looked at, so a cancelled request counts in `asked` too. An
      // empty QString stands for the cancelled dialog.
      asked.emplace_back(kind, start);
      if (answers.empty()) return QString();
      const QString answer = answers.front();
      answers.pop_front();
      return answer;
    };
  }
  // The answer is queued before the trigger because the command asks for it while the trigger is
  // still running. An answer that the command does not ask for stays in the queue and would go to
  // the next request.
  void run(const char* command, const fs::path& answer) {
    answers.push_back(QString::fromStdString(answer.string()));
    window->action(QString::fromUtf8(command))->trigger();
  }
  QString caption() const { return window->leftTabs()->tabText(1); }
  // Looks only at the direct children of the first top-level item, in tree order, which the tests
  // compare as well.
  QStringList treeFiles() const {
    QStringList files;
    QTreeWidgetItem* root = window->projectTree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) files << root->child(i)->text(0);
    return files;
  }
  // Names without their folder, in the order of the editor list.
  QStringList openFiles() const {
    QStringList files;
    for (shell::EditorForm* form : window->editors()->editors())
      files << QString::fromStdString(fs::path(form->fileName.toStdString()).filename().string());
    return files;
  }
  // The page is looked up by its widget, so the answer does not depend on its position. If it were
  // not among the tabs, indexOf would give -1 and isTabVisible false.
  bool detallesShown() const {
    QTabWidget* tabs = window->panes()->tabs();
    return tabs->isTabVisible(tabs->indexOf(window->panes()->detalles()));
  }
  project::ProjectModel& model() { return window->project(); }

  fs::path work() const { return dir / "trabajo"; }

  // Replies still to be given, the front one first.
  std::deque<QString> answers;
  // Each request with its dialog kind and the path the dialog would start from, oldest first.
  std::vector<std::pair<Dialog, QString>> asked;
};

TEST_F(ProjectWindow, MenusAndToolButtonsReachTheCommands) {
  QStringList menus;
  for (QAction* menu : window->menuBar()->actions()) menus << menu->text();
  const qsizetype proyecto = menus.indexOf(QStringLiteral("P&royecto"));
  // The checks below count from this position, so a missing menu (-1) has to stop the test here.
  ASSERT_GE(proyecto, 0);
  EXPECT_EQ(menus.value(proyecto + 1), QStringLiteral("&Configurar"));
  EXPECT_EQ(menus.value(proyecto + 2), QStringLiteral("&Programa"));
  EXPECT_EQ(window->action("NuevoProyecto")->text(), QStringLiteral("Nuevo"));
  EXPECT_EQ(window->action("GuardarComo")->text(), QStringLiteral("Guardar Como"));
  EXPECT_FALSE(window->action("CompilarProyecto")->isVisible());
  EXPECT_EQ(window->action("BtnAbrirProyecto")->text(), QStringLiteral("Abrir proyecto"));
  EXPECT_EQ(window->action("BtnGuardarProyecto")->text(), QStringLiteral("Guardar proyecto"));
  EXPECT_EQ(window->action("BtnListadoVariables")->text(), QStringLiteral("Listado de variables"));
  EXPECT_EQ(window->projectTree()->topLevelItem(0)->text(0), QStringLiteral("Ficheros"));
  EXPECT_EQ(caption(), QStringLiteral("Proyecto: "));
}

TEST_F(ProjectWindow, NuevoDemoCreatesThreeFilesAndShowsTheProject) {
  // Created after SetUp has opened the window, so it counts only the signals of the command under
  // test.
  QSignalSpy watch(window.get(), &shell::MainWindow::watchListChanged);
  // The name has no extension: "demo" has to become demo.kvx, with demo.bas and demo.txt beside
  // it.
  run("NuevoProyecto", work() / "demo");
  EXPECT_TRUE(ui.messages.empty());
  for (const char* file : {"demo.kvx", "demo.bas", "demo.txt"})
    EXPECT_TRUE(fs::is_regular_file(work() / file)) << file;
  EXPECT_EQ(caption(), QStringLiteral("Proyecto: demo.kvx"));
  EXPECT_EQ(treeFiles(), (QStringList{"demo.bas", "demo.txt"}));
  EXPECT_TRUE(window->projectTree()->topLevelItem(0)->isExpanded());
  // The tree lists both files, but only the source is opened in an editor.
  EXPECT_EQ(openFiles(), QStringList{"demo.bas"});
  EXPECT_EQ(watch.count(), 1);
  util::IniFile ini;
  ASSERT_EQ(util::IniFile::load(work() / "demo.kvx", ini), util::IniFile::LoadStatus::Ok);
  EXPECT_EQ(ini.value("BASIC", "NumFicheros"), "2");
  EXPECT_EQ(ini.value("BASIC", "Char1_40"), "");
  // Proves that the key is written for an unused slot, and not just that its value reads as empty.
  EXPECT_TRUE(ini.find("BASIC", "Char1_40").has_value());
  EXPECT_EQ(asked.front().first, Dialog::Nuevo);
}

TEST_F(ProjectWindow, NuevoOverAnExistingProjectKeepsItsSourceAndNotes) {
  dir.write("trabajo/demo.kvx", "[BASIC]\r\nChar1_1=VIEJO\r\n");
  dir.write("trabajo/demo.bas", "PRINT(0, 0, 1)\r\n");
  dir.write("trabajo/demo.txt", "notas");
  // Agrees to the overwrite question, which comes up because demo.kvx is already there.
  ui.answer = true;
  run("NuevoProyecto", work() / "demo.kvx");
  EXPECT_EQ(ui.questions, std::vector<std::string>{"El proyecto ya existe. ¿ Sobreescribirlo ?"});
  EXPECT_EQ(TempDir::read(work() / "demo.bas"), "PRINT(0, 0, 1)\r\n");
  EXPECT_EQ(TempDir::read(work() / "demo.txt"), "notas");
  // Only the project file is started afresh: its old variable name is gone, while the source and
  // the notes keep their text and the source is loaded into the editor.
  EXPECT_EQ(TempDir::read(work() / "demo.kvx").find("VIEJO"), std::string::npos);
  EXPECT_EQ(window->editors()->active()->editor()->text(), QStringLiteral("PRINT(0, 0, 1)\r\n"));
}

TEST_F(ProjectWindow, NuevoWithATxtNameIsRefusedAndLeavesNoProject) {
  dir.write("trabajo/demo.txt", "notas");
  run("NuevoProyecto", work() / "demo.txt");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"La extension ha de ser KVX .txt"});
  // demo.txt exists, yet there is no overwrite question: the extension is refused before that
  // point is reached.
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(TempDir::read(work() / "demo.txt"), "notas");
  EXPECT_TRUE(model().FicheroProyecto.empty());
  EXPECT_EQ(caption(), QStringLiteral("Proyecto: "));
  // Saving after the refusal must not bring a project into being under the refused name. The one
  // entry counted below is demo.txt itself.
  window->action("GuardarProyecto")->trigger();
  EXPECT_EQ(std::distance(fs::directory_iterator(work()), fs::directory_iterator()), 1);
}

TEST_F(ProjectWindow, AbrirShowsTheDetailsPageOnlyWhenTheProjectHasOne) {
  run("NuevoProyecto", work() / "con");
  // The details page is an HTML file beside the project with the same base name. Only "con" gets
  // one; "sin" stays without.
  dir.write("trabajo/con.html", "<html><body>Termostato</body></html>");
  run("NuevoProyecto", work() / "sin");
  // Gives "sin" one variable marked for debugging and saves it, so that opening the project later
  // has a watch entry to restore.
  model().SGChar[0].nombre = "NIVEL";
  model().marcarDebug(model().SGChar, 0, true);
  window->action("GuardarProyecto")->trigger();

  run("AbrirProyecto", work() / "con.kvx");
  EXPECT_EQ(asked.back().first, Dialog::Abrir);
  EXPECT_EQ(asked.back().second, QString::fromStdString(work().string()));  // the last folder
  EXPECT_TRUE(detallesShown());
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->detalles());
  EXPECT_TRUE(window->panes()->detalles()->toPlainText().contains(QStringLiteral("Termostato")));
  EXPECT_EQ(caption(), QStringLiteral("Proyecto: con.kvx"));

  // Starts after "con" is open. The single signal counted at the end therefore belongs to opening
  // "sin", and the cancelled dialog in between sent none.
  QSignalSpy watch(window.get(), &shell::MainWindow::watchListChanged);
  window->action("BtnAbrirProyecto")->trigger();  // cancelled: nothing changes
  EXPECT_EQ(caption(), QStringLiteral("Proyecto: con.kvx"));
  run("BtnAbrirProyecto", work() / "sin.kvx");
  EXPECT_FALSE(detallesShown());
  // The details page was in front until now, so hiding it has to bring another page forward, the
  // help.
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->ayuda());
  EXPECT_EQ(openFiles(), QStringList{"sin.bas"});
  EXPECT_EQ(watch.count(), 1);
  ASSERT_EQ(model().SGDatos.size(), 1u);
  EXPECT_EQ(model().SGDatos[0].nombre, "NIVEL");
  window->ioPanel()->mostrar(shell::TFVars::kVariables);
  // Column 1 holds the name, so this shows that the loaded project also reached the grid.
  EXPECT_EQ(cellText(window->ioPanel()->grid(Rejilla::SGChar), 0, 1), QStringLiteral("NIVEL"));
}

TEST_F(ProjectWindow, GuardarComoLeavesTheCopyOpenAndTheOldFilesAlone) {
  dir.write("trabajo/demo.bas", "PRINT(0, 0, 1)\r\n");
  dir.write("trabajo/demo.txt", "notas");
  // The folder already has a source and notes but no demo.kvx, so the new project takes both files
  // over as they are.
  run("NuevoProyecto", work() / "demo");
  // Changed in the editor only. The copy has to receive this text, with the 2, while demo.bas
  // keeps the 1 it has on disk.
  window->editors()->active()->editor()->setText(QStringLiteral("PRINT(0, 0, 2)\r\n"));
  run("GuardarComo", work() / "copia.kvx");
  EXPECT_EQ(asked.back().first, Dialog::GuardarComo);
  EXPECT_EQ(asked.back().second, QString::fromStdString((work() / "demo.kvx").string()));
  // The notes of the copy are opened too, although only the source was open before.
  EXPECT_EQ(openFiles(), (QStringList{"copia.bas", "copia.txt"}));
  EXPECT_EQ(window->editors()->active()->fileName,
            QString::fromStdString((work() / "copia.bas").string()));
  EXPECT_EQ(TempDir::read(work() / "copia.bas"), "PRINT(0, 0, 2)\r\n");
  EXPECT_EQ(TempDir::read(work() / "copia.txt"), "notas");
  EXPECT_EQ(TempDir::read(work() / "demo.bas"), "PRINT(0, 0, 1)\r\n");
  EXPECT_EQ(treeFiles(), (QStringList{"copia.bas", "copia.txt"}));
  EXPECT_EQ(caption(), QStringLiteral("Proyecto: copia.kvx"));
  EXPECT_TRUE(fs::is_regular_file(work() / "copia.kvx"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProjectWindow, GuardarComoOntoAFolderThatCannotBeWrittenKeepsEverything) {
  run("NuevoProyecto", work() / "demo");
  const std::string saved = TempDir::read(work() / "demo.kvx");
  // An unsaved change, so that a failed save has something to lose. The flag below must stay set,
  // or the program would take the change for saved.
  model().SGInteger[0].nombre = "NIVEL";
  model().ProyectoModificado = true;
  // The folder "falta" does not exist, so the file cannot be created there.
  std::vector<fs::path> targets = {work() / "falta" / "copia.kvx"};
  // Permissions do not stop root, so the read-only folder counts only for other users.
  if (geteuid() != 0) {
    fs::create_directories(work() / "solo");
    // Read and execute let the folder be listed and entered, but no file can be created in it.
    fs::permissions(work() / "solo", fs::perms::owner_read | fs::perms::owner_exec);
    targets.push_back(work() / "solo" / "copia.kvx");
  }
  for (const fs::path& target : targets) {
    // Cleared in each round, so the comparison sees only the message for this target.
    ui.messages.clear();
    run("GuardarComo", target);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Error en Fichero: " + target.string()});
    EXPECT_EQ(model().FicheroProyecto, (work() / "demo.kvx").string());
    EXPECT_TRUE(model().ProyectoModificado);
    EXPECT_EQ(caption(), QStringLiteral("Proyecto: demo.kvx"));
    EXPECT_EQ(openFiles(), QStringList{"demo.bas"});
    EXPECT_EQ(TempDir::read(work() / "demo.kvx"), saved);
    // The failed attempt must not leave a partial file behind either.
    EXPECT_FALSE(fs::exists(target));
  }
  if (geteuid() != 0) fs::permissions(work() / "solo", fs::perms::owner_all);
}

TEST_F(ProjectWindow, GuardarWithoutAProjectDoesNothingButClearTheFlag) {
  // Set by hand, since no project is open that could have been changed.
  model().ProyectoModificado = true;
  window->action("BtnGuardarProyecto")->trigger();
  EXPECT_FALSE(model().ProyectoModificado);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(asked.empty());
  // An iterator over an empty folder equals the end iterator, so this checks that nothing was
  // written.
  EXPECT_EQ(fs::directory_iterator(work()), fs::directory_iterator());
  // "Guardar Como" has nothing to save either.
  window->action("GuardarComo")->trigger();
  EXPECT_TRUE(asked.empty());
}

TEST_F(ProjectWindow, TreeDoubleClickOpensAFileAndTheProjectHelpButNotOnTheRoot) {
  // The page carries the base name of the project, which is how the double click below finds it.
  writeHelpPage("demo", "<p>Ayuda del proyecto demo</p>");
  run("NuevoProyecto", work() / "demo");
  // The new project opened demo.bas. With no editor left, any that appears comes from a double
  // click.
  window->editors()->closeAll();
  QTreeWidget* tree = window->projectTree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  // Sends a plain click first, because the QTest double click is only the second press. The
  // position is in viewport coordinates, so the events have to go to the viewport.
  const auto doubleClick = [tree](QTreeWidgetItem* item) {
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  };
  doubleClick(root);
  EXPECT_EQ(window->editors()->count(), 0);
  // By default a tree folds an expanded item on a double click; the root has to stay open.
  EXPECT_TRUE(root->isExpanded());
  // Puts another page in front, so that finding the help there afterwards proves that the double
  // click switched to it.
  window->panes()->showCompilador();
  doubleClick(root->child(1));
  EXPECT_EQ(openFiles(), QStringList{"demo.txt"});
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->ayuda());
  EXPECT_TRUE(window->panes()->ayuda()->toPlainText().contains(QStringLiteral("proyecto demo")));
}

TEST_F(ProjectWindow, EjemplosStartsInTheExamplesFolder) {
  // With no answer queued the dialog is cancelled; only its kind and starting folder matter here.
  window->action("Ejemplos")->trigger();
  // Has to hold before asked[0] is read.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, Dialog::Abrir);
  EXPECT_EQ(asked[0].second, QString::fromStdString((dir / "ejemplos").string()));
}

TEST_F(ProjectWindow, AProjectFileWithGarbageOpensWithWhatCouldBeRead) {
  dir.write("trabajo/raro.kvx",
            "basura sin igual\r\n[CONFIG]\r\nCodigo=99999999999999\r\n[BASIC]\r\n"
            "Char1_1=PRIMERO\r\nChar1_1=SEGUNDO\r\n=sin clave\r\nInt1_500=FUERA\r\n"
            "Hor1_1=NOCHE\r\nHor2_1=99999999999\r\nHor6_1=-1\r\nTempo3_1=abc\r\n"
            "Zur1_1=MODULAR\r\nZur2_1=CONTADOR RAPIDO\r\nNumVariablesWatch=4000000000\r\n"
            "VariablesWatch_1=PRIMERO\r\n\xff\xfe\x00garbage\r\n[BASIC\r\n");
  run("AbrirProyecto", work() / "raro.kvx");
  EXPECT_TRUE(ui.messages.empty());
  // The file gives a Codigo too large for 32 bits, and the model holds 1 instead.
  EXPECT_EQ(model().CodigoDepurador, 1);
  shell::TFVars* panel = window->ioPanel();
  panel->mostrar(shell::TFVars::kVariables);
  // Char1_1 appears twice in the file, and the first value wins.
  EXPECT_EQ(cellText(panel->grid(Rejilla::SGChar), 0, 1), QStringLiteral("PRIMERO"));
  // The count is kept as text, so a value that is not a number is shown unchanged.
  EXPECT_EQ(cellText(panel->grid(Rejilla::SGTemporizadores), 0, 3), QStringLiteral("abc"));
  // The day mask is -1, which has all bits set, so all seven day letters appear.
  EXPECT_EQ(cellText(panel->grid(Rejilla::SGHorarios), 0, 7), QStringLiteral("DLMXJVS"));
  EXPECT_EQ(cellText(panel->grid(Rejilla::SGZurs), 0, 1), QString());  // no code key
  // The file claims 4000000000 watch entries but holds one, and only that one is loaded.
  EXPECT_EQ(model().SGDatos.size(), 1u);
  // The schedule dialog shows the huge hour within its limits.
  panel->runDialog = [](QDialog& dialog) {
    // The cast is unchecked. It holds because editarHorario is the only call made while this hook
    // is set.
    auto& horario = static_cast<shell::TFHorario&>(dialog);
    EXPECT_EQ(horario.tiempo(0)->value(), 0);  // no number a 32-bit value holds
    return int(QDialog::Rejected);
  };
  panel->editarHorario(0);
  // And the unit dialog keeps the counter type it does not offer.
  panel->runDialog = [](QDialog& dialog) {
    auto& zur = static_cast<shell::TFDefZur&>(dialog);
    // The combo box has no entry for "CONTADOR RAPIDO", so nothing is selected. Accepting in this
    // state must not replace the stored type with an empty one.
    EXPECT_EQ(zur.modulo(0)->currentIndex(), -1);
    return int(QDialog::Accepted);
  };
  panel->editarZur(0);
  EXPECT_EQ(model().SGZurs[0].modulos[0], "CONTADOR RAPIDO");
  // The file had no code for this unit; accepting the dialog stores "0".
  EXPECT_EQ(model().SGZurs[0].codigo, "0");
}

TEST_F(ProjectWindow, SalirSavesAModifiedProjectUnderANameTheUserChooses) {
  run("NuevoProyecto", work() / "demo");
  window->action("Variables")->trigger();  // opening the panel marks the project
  answers.push_back(QString::fromStdString((work() / "final.kvx").string()));
  window->action("Salir")->trigger();
  EXPECT_EQ(asked.back().first, Dialog::GuardarComo);
  EXPECT_TRUE(fs::is_regular_file(work() / "final.kvx"));
  EXPECT_TRUE(window->closing());
  EXPECT_TRUE(ui.questions.empty());  // without asking
}

// Unlike "Salir", closing the window asks first, and the refusal here must end the matter without
// a file dialog.
TEST_F(ProjectWindow, ClosingTheWindowAsksAboutAModifiedProject) {
  run("NuevoProyecto", work() / "demo");
  model().ProyectoModificado = true;
  // With no editor open, the one question expected below can only be about the project.
  window->editors()->closeAll();
  ui.answer = false;
  window->close();
  EXPECT_EQ(ui.questions, std::vector<std::string>{"El proyecto se ha modificado. ¿ Guardar ?"});
  EXPECT_EQ(asked.size(), 1u);  // only the Nuevo dialog
}

// A whole session through the windows alone: declare, write, compile, save, close, reopen.
TEST_F(ProjectWindow, DeclarationsSurviveSavingClosingAndReopening) {
  run("NuevoProyecto", work() / "casa");
  window->action("Variables")->trigger();
  shell::TFVars* panel = window->ioPanel();

  panel->mostrar(shell::TFVars::kVariables);
  // The grids sit on one tab per type: index 2 shows the integers and index 3 the longs.
  panel->typeTabs()->setCurrentIndex(2);
  typeCell(panel->grid(Rejilla::SGInteger), 0, 1, QStringLiteral("temperatura"));
  typeCell(panel->grid(Rejilla::SGInteger), 0, 2, QStringLiteral("grados"));
  // A click in column 6 sets the debug mark, which is checked as marcaDebug and as a watch entry
  // after reopening.
  clickCell(panel->grid(Rejilla::SGInteger), 0, 6);
  panel->typeTabs()->setCurrentIndex(3);
  // Uses the second row and leaves the first one empty, so the gap has to survive saving and
  // loading too.
  typeCell(panel->grid(Rejilla::SGLong), 1, 1, QStringLiteral("encendidos"));

  panel->mostrar(shell::TFVars::kTemporizadores);
  typeCell(panel->grid(Rejilla::SGTemporizadores), 0, 1, QStringLiteral("RETARDO"));
  typeCell(panel->grid(Rejilla::SGTemporizadores), 0, 3, QStringLiteral("30"));

  panel->mostrar(shell::TFVars::kHorarios);
  // Set before the double click, because the dialog runs inside that event and the hook has to
  // fill it in and close it.
  panel->runDialog = [](QDialog& dialog) {
    auto& horario = static_cast<shell::TFHorario&>(dialog);
    horario.nombre()->setText(QStringLiteral("NOCHE"));
    horario.tiempo(0)->setValue(22);
    horario.tiempo(2)->setValue(6);
    // Bits 1 to 5 give 2 + 4 + 8 + 16 + 32 = 62, the value expected in `dias` after reopening.
    for (size_t bit = 1; bit <= 5; ++bit) horario.dia(bit)->setChecked(true);
    horario.aceptar()->click();
    return dialog.result();
  };
  clickCell(panel->grid(Rejilla::SGHorarios), 0, 1, true);

  panel->mostrar(shell::TFVars::kZurs);
  panel->runDialog = [](QDialog& dialog) {
    auto& zur = static_cast<shell::TFDefZur&>(dialog);
    zur.configuracion()->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user,
    // so the signal is sent by hand.
    emit zur.configuracion()->activated(6);
    zur.aplicar()->click();
    return dialog.result();
  };
  clickCell(panel->grid(Rejilla::SGZurs), 0, 2, true);
  // Row 0 names a point that the program reads and row 2 one that it sets, in a unit with two
  // inputs and two outputs.
  typeCell(panel->grid(Rejilla::SGPtosZur), 0, 1, QStringLiteral("TERMOSTATO"));
  typeCell(panel->grid(Rejilla::SGPtosZur), 2, 1, QStringLiteral("CALDERA"));
  QTest::keyClick(panel, Qt::Key_Escape);

  // Uses each variable, timer, schedule and point declared above, so it compiles without errors
  // only if those declarations reach the compiler.
  const QString program = QStringLiteral(
      "' Calefaccion nocturna\r\n"
      "WHILE 1 = 1\r\n"
      "  IF EstaDentroDeHorario(NOCHE) = 1 AND TERMOSTATO = 1 THEN\r\n"
      "    IF CALDERA = 0 THEN\r\n"
      "      ArrancaTimer(RETARDO)\r\n"
      "    ENDIF\r\n"
      "    IF TimerCumplido(RETARDO) = 1 THEN\r\n"
      "      CALDERA = 1\r\n"
      "      encendidos = encendidos + 1\r\n"
      "    ENDIF\r\n"
      "  ELSE\r\n"
      "    CALDERA = 0\r\n"
      "  ENDIF\r\n"
      "  temperatura = TemperaturaKTY(TERMOSTATO)\r\n"
      "WEND\r\n");
  window->editors()->active()->editor()->setText(program);
  window->action("compilar")->trigger();
  const QString compiled = paneText(window->panes()->compilador());
  ASSERT_TRUE(compiled.contains(QStringLiteral("Compilado sin errores"))) << compiled.toStdString();
  // Nothing else saves the editor's text, so this command has to write the source along with the
  // project. The comparison with `program` after reopening depends on it.
  window->action("GuardarProyecto")->trigger();
  EXPECT_FALSE(model().ProyectoModificado);
  window->close();
  ASSERT_FALSE(window->isVisible());

  // Destroys the old window and its model, so what is checked from here on was read from disk.
  // `panel` pointed into that window and must not be used again.
  open();
  run("AbrirProyecto", work() / "casa.kvx");
  const project::ProjectModel& m = model();
  EXPECT_EQ(m.SGInteger[0].nombre, "temperatura");
  EXPECT_EQ(m.SGInteger[0].descripcion, "grados");
  EXPECT_TRUE(m.SGInteger[0].marcaDebug);
  ASSERT_EQ(m.SGDatos.size(), 1u);
  EXPECT_EQ(m.SGDatos[0].nombre, "temperatura");
  EXPECT_EQ(m.SGLong[1].nombre, "encendidos");
  EXPECT_EQ(m.SGTemporizadores[0].nombre, "RETARDO");
  EXPECT_EQ(m.SGTemporizadores[0].conteo, "30");
  EXPECT_EQ(m.SGHorarios[0].nombre, "NOCHE");
  EXPECT_EQ(m.SGHorarios[0].horaInicio, "22");
  EXPECT_EQ(m.SGHorarios[0].dias, "62");
  EXPECT_EQ(m.SGZurs[0].tipo, "2 ENTRADAS LOG. y 2 SALIDAS LOG.");
  EXPECT_EQ(m.SGZurs[0].modulos[3], "SALIDA LOGICA");
  EXPECT_EQ(m.SGPtosZur[2].nombre, "CALDERA");
  EXPECT_EQ(window->editors()->active()->editor()->text(), program);
  // Compiles once more, to show that the loaded declarations still match the names in the loaded
  // source.
  window->action("compilar")->trigger();
  EXPECT_TRUE(
      paneText(window->panes()->compilador()).contains(QStringLiteral("Compilado sin errores")));
}

}  // namespace
}  // namespace veltra::testing
