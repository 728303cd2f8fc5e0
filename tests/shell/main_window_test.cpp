/*
 * Drives the main window through its actions and checks what reaches the panes, the settings file
 * and the clipboard. The Compile tests type a program, trigger "compilar" and read the reports
 * back from the panes, while the Settings tests build a window from given configuration text and
 * see how it is read and written. The Leaving tests follow "Salir" up to the point where the
 * program would end. Hooks on the window replace the clock, the save prompt and the final halt,
 * and must be set after makeWindow and before the action that uses them.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>

#include "shell/compile_panes.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "tests/shell/shell_fixture.h"

namespace veltra::testing {
namespace {

class Compile : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeWindow();
    // A fixed clock makes the time stamps predictable, so report lines can be compared whole.
    window->compiler().hora = [] { return std::string("12:00:00"); };
  }
  // Blank lines are kept as empty strings, so indexes into the result match the lines of the pane.
  QStringList lines(QPlainTextEdit* pane) { return pane->toPlainText().split(QLatin1Char('\n')); }
};

TEST_F(Compile, F9IsTheCompileCommand) {
  EXPECT_EQ(window->action("compilar")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(window->action("VerTabs")->shortcut(), QKeySequence(Qt::Key_F7));
}

TEST_F(Compile, SyntaxErrorLeavesTheReportAndTheFailureLine) {
  newDocument(QStringLiteral("DIM a AS INTEGER\r\na = 1\r\na = = 2\r\n"));
  // Starts from another tab, so that the switch to the compiler's report can be seen.
  window->panes()->showAyuda();
  window->action("compilar")->trigger();
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->compilador());
  // The position is given twice, counting from 1. The first two lines take 18 and 7 characters
  // with their line breaks, and the second "=" is the fifth on its line: 25 + 5 = 30. The marker
  // line has four blanks, which puts "^" under that character.
  EXPECT_EQ(lines(window->panes()->compilador()),
            (QStringList{"syntax error: character  30 linea 3 char 5", "a = = 2 ", "    ^",
                         "====================", "12:00:00      Fallo"}));
  const QStringList parser = lines(window->panes()->parser());
  ASSERT_FALSE(parser.isEmpty());
  for (const QString& line : parser)
    EXPECT_TRUE(line.startsWith(QStringLiteral("--> "))) << line.toStdString();
  EXPECT_TRUE(parser.last().contains(QStringLiteral("linea 2")));
}

TEST_F(Compile, CorrectProgramLeavesTheStagesAndTheSummary) {
  // The last line has no break on purpose, because compiling has to add one to the editor's text.
  shell::EditorForm* form = newDocument(
      QStringLiteral("DIM a AS INTEGER\r\na = 1\r\nWHILE a < 10\r\n  a = a + 1\r\nWEND"));
  window->action("compilar")->trigger();
  // The source gets its final line break.
  EXPECT_TRUE(form->editor()->text().endsWith(QStringLiteral("WEND\r\n")));
  const QStringList pane = lines(window->panes()->compilador());
  ASSERT_EQ(pane.size(), 11);
  EXPECT_EQ(pane[0], QStringLiteral("12:00:00 ...Compilando..."));
  EXPECT_EQ(pane[1], QStringLiteral("12:00:00 Sintaxis Comprobada"));
  EXPECT_EQ(pane[2], QStringLiteral("12:00:00 Generadas Instrucciones Temporales"));
  EXPECT_EQ(pane[3], QStringLiteral("12:00:00 Generadas Instrucciones Finales"));
  EXPECT_EQ(pane[4], QStringLiteral("12:00:00 Generado código interpretable"));
  EXPECT_EQ(pane[5], QStringLiteral("===================="));
  EXPECT_EQ(pane[6], QStringLiteral("12:00:00   Comprobado. Compilado sin errores. "));
  // The count comes from the compiler's own result, so a change in the generated code does not
  // break this test.
  EXPECT_EQ(pane[7], QStringLiteral("Nº de instrucciones: ") +
                         QString::number(window->compiler().resultado().ListaFinal.size()));
  EXPECT_EQ(pane[8], QStringLiteral("Memoria libre: 100%"));
  EXPECT_EQ(pane[9], QString());
  EXPECT_TRUE(pane[10].startsWith(QStringLiteral("Puede transferir")));
  EXPECT_FALSE(window->panes()->intermedio()->toPlainText().isEmpty());
  EXPECT_FALSE(window->panes()->final()->toPlainText().isEmpty());
  // Compiling again gives the same panes.
  const QString first = window->panes()->final()->toPlainText();
  // Fails if lists or pane text from the first run were carried over into the second.
  window->action("compilar")->trigger();
  EXPECT_EQ(window->panes()->final()->toPlainText(), first);
  EXPECT_EQ(lines(window->panes()->compilador()), pane);
}

TEST_F(Compile, WithoutAnEditorNothingHappens) {
  // The marker text would be overwritten if compiling started without a document.
  window->panes()->compilador()->setPlainText(QStringLiteral("antes"));
  window->action("compilar")->trigger();
  EXPECT_EQ(window->panes()->compilador()->toPlainText(), QStringLiteral("antes"));
}

TEST_F(Compile, F7TogglesTheThreeDetailTabs) {
  shell::CompilePanes* panes = window->panes();
  QTabWidget* tabs = panes->tabs();
  auto visible = [&](QWidget* page) { return tabs->isTabVisible(tabs->indexOf(page)); };
  EXPECT_FALSE(visible(panes->parser()));
  window->action("VerTabs")->trigger();
  EXPECT_TRUE(visible(panes->parser()) && visible(panes->intermedio()) && visible(panes->final()));
  window->action("VerTabs")->trigger();
  // The three are joined by "or", so this fails if even one of the detail tabs is still visible.
  EXPECT_FALSE(visible(panes->parser()) || visible(panes->intermedio()) || visible(panes->final()));
  EXPECT_TRUE(visible(panes->compilador()));
}

TEST_F(Compile, DoubleClickOnAPaneClearsCompilador) {
  window->panes()->compilador()->setPlainText(QStringLiteral("mensajes"));
  // The event goes to the viewport because that is where a scrolling text widget receives its
  // mouse input. sendEvent delivers it at once and does not take ownership, so an event on the
  // stack will do.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window->panes()->final()->viewport(), &click);
  EXPECT_TRUE(window->panes()->compilador()->toPlainText().isEmpty());
}

// Has no SetUp of its own: each test calls makeWindow with the configuration it needs, and some
// must write a help page before that.
class Settings : public ShellFixture {};

// Two different repairs: 20 is a number but too small and is raised to 50, while "abc" is no
// number at all and gives way to the default of 200.
TEST_F(Settings, PanelSizesHaveAFloorAndADefault) {
  makeWindow("[varios]\r\nPanel1=20\r\nPanel2=abc\r\n");
  EXPECT_EQ(window->panel1Width(), 50);
  EXPECT_EQ(window->panel2Height(), 200);
  EXPECT_EQ(window->leftSplitter()->sizes().value(0), 50);
}

TEST_F(Settings, MovingTheLeftSplitterWritesPanel1) {
  makeWindow("[varios]\r\nPanel1=200\r\n");
  QSplitter* splitter = window->leftSplitter();
  splitter->setSizes({260, 900});
  // setSizes does not emit splitterMoved, which comes from dragging the handle, so the test emits
  // it. The file is read right afterwards, so the width must be written on the signal and not only
  // on closing.
  emit splitter->splitterMoved(260, 1);
  EXPECT_NE(TempDir::read(dir / "veltra.ini").find("Panel1=260"), std::string::npos);
}

TEST_F(Settings, MostrarColumnasComparesIgnoringCase) {
  makeWindow({}, "MostrarColumnas=si\r\nCopyHexToClipBoard=Si\r\n");
  EXPECT_TRUE(window->mostrarColumnas());
  EXPECT_TRUE(window->copyHexToClipboard());
  // Here CopyHexToClipBoard is left out altogether, which must count as no.
  makeWindow({}, "MostrarColumnas=NO\r\n");
  EXPECT_FALSE(window->mostrarColumnas());
  EXPECT_FALSE(window->copyHexToClipboard());
}

TEST_F(Settings, MissingHelpPageLeavesTheTabUnchanged) {
  makeWindow();
  window->panes()->showCompilador();
  window->action("ManualProgramacion")->trigger();
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->compilador());
  // The page is added while the window is open, so its existence has to be checked each time the
  // action is triggered and not once at startup.
  writeHelpPage("manualprogramacion");
  window->action("ManualProgramacion")->trigger();
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->ayuda());
}

TEST_F(Settings, CaptionCarriesTheVersionAndDetailsShowTheStartPage) {
  // Must come before makeWindow, because the start page is loaded while the window is being built.
  writeHelpPage("inicio", "<p>Bienvenido</p>");
  makeWindow();
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("Veltra Entorno de desarrollo Basic para reguladores K480."
                           "          Versión 1.76 Beta release"));
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->detalles());
  EXPECT_TRUE(window->panes()->detalles()->toPlainText().contains(QStringLiteral("Bienvenido")));
}

TEST_F(Settings, PlacementAndRecentFilesAreWrittenOnClose) {
  makeWindow("[MRUFiles]\r\nMRUFile1=/b.bas\r\nMRUFile2=/a.bas\r\n");
  EXPECT_EQ(window->editors()->recentFiles().files(),
            (std::vector<std::string>{"/b.bas", "/a.bas"}));
  // A new file goes to the front and moves the others down, so /a.bas changes from second to third
  // and no fourth entry appears.
  window->editors()->recentFiles().add("/c.bas");
  window->close();
  const std::string ini = TempDir::read(dir / "veltra.ini");
  EXPECT_NE(ini.find("MRUFile1=/c.bas"), std::string::npos);
  EXPECT_NE(ini.find("MRUFile3=/a.bas"), std::string::npos);
  EXPECT_NE(ini.find("Width="), std::string::npos);
  EXPECT_EQ(ini.find("MRUFile4"), std::string::npos);
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// Replaces the hook that ends the program with a counter, so the test process survives "Salir" and
// can tell whether the halt was reached.
class Leaving : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeWindow();
    window->halt = [this] { ++halts; };
  }
  int halts = 0;
};

TEST_F(Leaving, SalirMarksClosingStartsTheHaltTimerAndFreesTheLists) {
  newDocument(QStringLiteral("DIM a AS INTEGER\r\na = 1\r\n"));
  window->action("compilar")->trigger();
  // Makes sure the lists hold something first; otherwise finding them empty later would prove
  // nothing.
  ASSERT_FALSE(window->compiler().resultado().ListaFinal.empty());
  // An unmodified document raises no save prompt, which would otherwise stand in the way of
  // leaving.
  window->editors()->active()->editor()->setModified(false);
  window->action("Salir")->trigger();
  EXPECT_TRUE(window->closing());
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" SALIR")));
  EXPECT_TRUE(window->haltPending());
  EXPECT_TRUE(window->compiler().resultado().ListaFinal.empty());
  EXPECT_TRUE(window->compiler().parser().ListaIntermedia.empty());
  EXPECT_FALSE(window->isVisible());
  // A second Salir does nothing.
  const QString title = window->windowTitle();
  // Called directly the second time. Repeating the work would add another " SALIR" to the title.
  window->salir();
  EXPECT_EQ(window->windowTitle(), title);
  // The halt is still pending, not done: it waits for its timer, which has not fired by this
  // point.
  EXPECT_EQ(halts, 0);
}

TEST_F(Leaving, CancelledSavePromptKeepsTheProgramRunning) {
  shell::EditorForm* form = newDocument(QStringLiteral("x = 1"));
  form->editor()->setModified(true);
  // Cancelling the prompt must stop the exit before anything is closed or marked, so the checks
  // below cover the flag, the timer, the window and the document.
  window->editors()->askSaveChanges = [](shell::EditorForm*) { return QMessageBox::Cancel; };
  window->salir();
  EXPECT_FALSE(window->closing());
  EXPECT_FALSE(window->haltPending());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->editors()->count(), 1);
}

TEST_F(Settings, CopyHexToClipBoardPutsTheListingOnTheClipboard) {
  makeWindow({}, "CopyHexToClipBoard=SI\r\n");
  newDocument(QStringLiteral("DIM a AS INTEGER\r\na = 1\r\n"));
  window->action("compilar")->trigger();
  // The fixture records what is copied, so the test reads the listing from that record.
  ASSERT_FALSE(ui.clipboard.empty());
  EXPECT_NE(ui.clipboard.back().find("\tdata 0x"), std::string::npos);
}

}  // namespace
}  // namespace veltra::testing
