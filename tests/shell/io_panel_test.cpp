// The I/O panel driven as a user drives it: typing into grids, clicking the debug column,
// the unit and schedule dialogs, the search window and the keys that show them.
#include "shell/io_panel.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/schedule_dialog.h"
#include "shell/variable_search.h"
#include "shell/zur_dialog.h"
#include "tests/shell/shell_fixture.h"

namespace veltra::testing {
namespace {

using project::Rejilla;

// Opens the panel through its menu action before each test, so the grids can be clicked and typed
// into at once. Tests reach the same data from two sides: the grids as the user sees them, and the
// project model behind them, which they also fill directly to skip the typing.
class IoPanel : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeWindow();
    panel = window->ioPanel();
    window->action("Variables")->trigger();
  }
  QTableView* grid(Rejilla rejilla) { return panel->grid(rejilla); }
  project::ProjectModel& model() { return window->project(); }

  // Borrowed from the window and set in SetUp, once makeWindow has created its owner.
  shell::TFVars* panel = nullptr;
};

TEST_F(IoPanel, F8ShowsThePanelAndTheMenuItemsChooseItsPage) {
  EXPECT_EQ(window->action("Variables")->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_EQ(window->action("Variables")->text(), QStringLiteral("Panel E/S"));
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->windowTitle(), QStringLiteral("      Panel de E/S"));
  EXPECT_TRUE(model().ProyectoModificado);
  // The schedules are page 3 and the units page 0. Going through "Variables" in between shows that
  // F8 reopens the panel where it was left.
  window->action("ConfigurarHorarios")->trigger();
  EXPECT_EQ(panel->pages()->currentIndex(), 3);
  window->action("Variables")->trigger();  // the action keeps the page
  EXPECT_EQ(panel->pages()->currentIndex(), 3);
  window->action("ConfigurarZurs")->trigger();
  EXPECT_EQ(panel->pages()->currentIndex(), 0);
}

TEST_F(IoPanel, StatusBarNamesTheTabAndItsHint) {
  panel->pages()->setCurrentIndex(1);
  panel->typeTabs()->setCurrentIndex(3);
  EXPECT_EQ(panel->statusPanel(0)->text(), QStringLiteral("Long"));
  EXPECT_TRUE(panel->statusPanel(1)->text().startsWith(
      QStringLiteral("Almacena un valor entre -2147483647 y + 2147483648.")));
  // Page 2 has no hint of its own, so both cells must be emptied; otherwise "Long" from the type
  // tabs would linger.
  panel->pages()->setCurrentIndex(2);
  EXPECT_TRUE(panel->statusPanel(0)->text().isEmpty());
  EXPECT_TRUE(panel->statusPanel(1)->text().isEmpty());
  panel->pages()->setCurrentIndex(0);
  EXPECT_EQ(panel->statusPanel(0)->text(), QStringLiteral("Lista Zurs"));
  EXPECT_TRUE(panel->statusPanel(1)->text().contains(QStringLiteral("ZURS(doble click)")));
}

TEST_F(IoPanel, TypedNamesAreRepairedWhenAnotherCellIsSelected) {
  panel->mostrar(shell::TFVars::kVariables);
  panel->typeTabs()->setCurrentIndex(2);
  QTableView* ints = grid(Rejilla::SGInteger);
  struct Case {
    int row;
    const char* typed;
    const char* shown;
  };
  // The rows build on each other, so their order matters. "Nivel" is free and stays as typed;
  // "nivel" differs from it only in case and gets one underscore; "NIVEL" clashes with "Nivel",
  // and with one underscore still clashes with "nivel_", so it needs two. A leading digit gets the
  // prefix "Variable" and the blank is dropped.
  const Case cases[] = {
      {0, "1 contador", "Variable1contador"},
      {1, "ON", "ON_"},
      {2, "Nivel", "Nivel"},
      {3, "nivel", "nivel_"},
      {4, "NIVEL", "NIVEL__"},
  };
  for (const Case& c : cases) {
    typeCell(ints, c.row, 1, QString::fromUtf8(c.typed));
    EXPECT_EQ(cellText(ints, c.row, 1), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(ints->currentIndex().column(), 2);  // Tab went on to the description
  }
  EXPECT_EQ(model().SGInteger[0].nombre, "Variable1contador");
  // The number, block and offset cannot be typed over.
  typeCell(ints, 5, 0, QStringLiteral("9"));
  EXPECT_EQ(cellText(ints, 5, 0), QStringLiteral("5"));
}

// Column 6 holds the debug mark. Marking copies the row into the watch list and locks it, and
// clearing the mark takes it out again and unlocks it. Each successful toggle emits
// watchListChanged once, which the spy counts.
TEST_F(IoPanel, AMarkedRowRefusesEditsUntilItsBoxIsCleared) {
  panel->mostrar(shell::TFVars::kVariables);
  panel->typeTabs()->setCurrentIndex(4);
  QTableView* floats = grid(Rejilla::SGFloat);
  QSignalSpy changes(window.get(), &shell::MainWindow::watchListChanged);
  typeCell(floats, 2, 1, QStringLiteral("CAUDAL"));
  typeCell(floats, 2, 2, QStringLiteral("litros por minuto"));
  clickCell(floats, 2, 6);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(floats->model()->index(2, 6).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(floats->currentIndex().column(), 1);  // the cursor goes to the name
  ASSERT_EQ(model().SGDatos.size(), 1u);
  EXPECT_EQ(model().SGDatos[0].tipo, "FLOAT");
  EXPECT_EQ(model().SGDatos[0].descripcion, "litros por minuto");

  // A plain key on the name cell would normally open its editor, so the refusal has to come at the
  // first keystroke, before any text changes.
  floats->setCurrentIndex(floats->model()->index(2, 1));
  QTest::keyClicks(floats, QStringLiteral("X"));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Desmarque la casilla Debug para modificar"});
  EXPECT_EQ(cellText(floats, 2, 1), QStringLiteral("CAUDAL"));
  QTest::keyClick(floats, Qt::Key_Down);  // moving on is no edit
  EXPECT_EQ(ui.messages.size(), 1u);

  // The mark column is exempt from the lock; otherwise a marked row could not be released.
  clickCell(floats, 2, 6);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_TRUE(model().SGDatos.empty());
  typeCell(floats, 2, 1, QStringLiteral("FLUJO"));
  EXPECT_EQ(cellText(floats, 2, 1), QStringLiteral("FLUJO"));
  // A slot without a name has nothing to mark.
  clickCell(floats, 7, 6);
  // Still 2: a refused click must not announce a change.
  EXPECT_EQ(changes.count(), 2);
}

// Units have eight points each, and the point grid lists them one after another. Row 10 is 1 * 8 +
// 2, so it belongs to unit 1 and is its third point, shown as "Pto 3" because points count from 1
// while units count from 0.
TEST_F(IoPanel, MarkingAZurPointAddsAnIntWatchRow) {
  panel->mostrar(shell::TFVars::kZurs);
  QTableView* points = grid(Rejilla::SGPtosZur);
  typeCell(points, 10, 1, QStringLiteral("BOYA"));
  EXPECT_EQ(cellText(points, 10, 0), QStringLiteral("Zur1 Pto 3"));
  clickCell(points, 10, 6);
  ASSERT_EQ(model().SGDatos.size(), 1u);
  EXPECT_EQ(model().SGDatos[0].tipo, "INT");
  EXPECT_EQ(model().SGDatos[0].nombre, "BOYA");
  EXPECT_EQ(model().SGDatos[0].bloque, "5");
  EXPECT_EQ(model().SGDatos[0].offset, "20");
  // The point's unit is selected with it.
  EXPECT_EQ(grid(Rejilla::SGZurs)->selectionModel()->selectedRows().value(0).row(), 1);
  // A click on a unit goes to its first point.
  clickCell(grid(Rejilla::SGZurs), 4, 1);
  // Unit 4 starts at row 4 * 8 = 32.
  EXPECT_EQ(points->currentIndex().row(), 32);
  // Space on the mark column toggles it too.
  points->setCurrentIndex(points->model()->index(10, 6));
  QTest::keyClick(points, Qt::Key_Space);
  EXPECT_TRUE(model().SGDatos.empty());
}

TEST_F(IoPanel, LimpiaDebugClearsEveryMarkAndTheWatchList) {
  // The names are put straight into the model because a row without a name cannot be marked. One
  // mark is a point and the other a byte variable, so the clearing has to reach more than one
  // grid.
  model().SGByte[0].nombre = "MODO";
  model().SGPtosZur[4].nombre = "BOMBA";
  clickCell(grid(Rejilla::SGPtosZur), 4, 6);
  panel->mostrar(shell::TFVars::kVariables);
  panel->typeTabs()->setCurrentIndex(1);
  clickCell(grid(Rejilla::SGByte), 0, 6);
  ASSERT_EQ(model().SGDatos.size(), 2u);
  QSignalSpy changes(window.get(), &shell::MainWindow::watchListChanged);
  panel->LimpiaDebug();
  // One signal for the whole clearing, not one for each mark removed.
  EXPECT_EQ(changes.count(), 1);
  // LimpiaDebug leaves a single blank row, unlike unmarking the last variable by hand, which
  // leaves the list empty. Code that reads SGDatos has to cope with both.
  ASSERT_EQ(model().SGDatos.size(), 1u);
  EXPECT_TRUE(model().SGDatos[0].nombre.empty());
  EXPECT_EQ(grid(Rejilla::SGByte)->model()->index(0, 6).data(Qt::CheckStateRole).toInt(),
            Qt::Unchecked);
  // The mark is also kept on the variable itself, so emptying the watch list alone would leave the
  // boxes checked.
  EXPECT_FALSE(model().SGPtosZur[4].marcaDebug);
}

TEST_F(IoPanel, TimerCountsTakeDigitsAndAnEmptyCountIsZero) {
  panel->mostrar(shell::TFVars::kTemporizadores);
  QTableView* timers = grid(Rejilla::SGTemporizadores);
  EXPECT_EQ(cellText(timers, 0, 3), QStringLiteral("0"));
  typeCell(timers, 0, 1, QStringLiteral("RETARDO"));
  // The "a" is rejected as it is typed, then 3, 4 and 5 fill the five places and 6 and 7 no longer
  // fit, which leaves 12345.
  typeCell(timers, 0, 3, QStringLiteral("12a34567"));
  EXPECT_EQ(cellText(timers, 0, 3), QStringLiteral("12345"));  // five digits at most
  timers->setCurrentIndex(timers->model()->index(0, 3));
  QTest::keyClick(timers, Qt::Key_F2);
  // The grid may hold more than one line edit among its children, so the visible one is taken as
  // the open cell editor.
  QLineEdit* editor = nullptr;
  for (QLineEdit* open : timers->findChildren<QLineEdit*>())
    if (open->isVisible()) editor = open;
  ASSERT_NE(editor, nullptr);
  editor->clear();
  // Tab goes to the editor, not the grid, because it is the editor that commits its text on
  // leaving.
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(cellText(timers, 0, 3), QStringLiteral("0"));
  EXPECT_EQ(model().SGTemporizadores[0].nombre, "RETARDO");
}

// Takes one schedule through its whole life: filled in by the dialog, stored as a day mask and
// times, drawn in the grid, read back by a second dialog and then erased.
TEST_F(IoPanel, ScheduleDialogStoresTheMaskAndDrawsItsDays) {
  panel->mostrar(shell::TFVars::kHorarios);
  QTableView* schedules = grid(Rejilla::SGHorarios);
  EXPECT_TRUE(schedules->isColumnHidden(6));
  // Names must differ across grids too, so this timer forces the schedule's "riego" to be
  // repaired.
  model().SGTemporizadores[0].nombre = "RIEGO";
  // Stands in for running the dialog modally: the lambda shows it, drives it and returns its
  // result. The cast is unchecked and relies on this click opening the schedule dialog and no
  // other.
  panel->runDialog = [](QDialog& dialog) {
    auto& horario = static_cast<shell::TFHorario&>(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.focusWidget(), horario.nombre());
    EXPECT_TRUE(horario.nombre()->text().isEmpty());
    horario.nombre()->setText(QStringLiteral("riego"));
    // Field 0 is the starting hour and field 3 the closing minutes, as the stored horaInicio and
    // minutosFin show below.
    QTest::keyClick(horario.tiempo(0), Qt::Key_Up);  // 0 -> 1
    horario.tiempo(3)->stepBy(100);                  // held at 59
    QTest::mouseClick(horario.dia(1), Qt::LeftButton);
    QTest::mouseClick(horario.dia(5), Qt::LeftButton);
    QTest::mouseClick(horario.aceptar(), Qt::LeftButton);
    return dialog.result();
  };
  clickCell(schedules, 2, 1, true);
  // The drawing has one position for each of seven days, with a blank for a day that is off, so
  // days 1 and 5 appear as L and V at those positions.
  EXPECT_EQ(cellText(schedules, 2, 7), QStringLiteral(" L   V "));
  // The mask has one bit per day: day 1 gives 2 and day 5 gives 32, together 34, stored as decimal
  // text.
  EXPECT_EQ(model().SGHorarios[2].dias, "34");
  EXPECT_EQ(model().SGHorarios[2].horaInicio, "1");
  EXPECT_EQ(model().SGHorarios[2].minutosFin, "59");
  EXPECT_EQ(cellText(schedules, 2, 1), QStringLiteral("riego_"));  // the timer has RIEGO
  EXPECT_TRUE(schedules->isColumnHidden(6));

  // The second run reads the row back into the dialog, which shows the repaired name and the
  // checked day, before "borrar" empties it.
  panel->runDialog = [](QDialog& dialog) {
    auto& horario = static_cast<shell::TFHorario&>(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(horario.nombre()->text(), QStringLiteral("riego_"));
    EXPECT_TRUE(horario.dia(5)->isChecked());
    QTest::mouseClick(horario.borrar(), Qt::LeftButton);
    return dialog.result();
  };
  // Return on the name cell opens the dialog as well, so the keyboard is enough.
  schedules->setCurrentIndex(schedules->model()->index(2, 1));
  QTest::keyClick(schedules, Qt::Key_Return);
  EXPECT_EQ(cellText(schedules, 2, 1), QString());
  EXPECT_EQ(cellText(schedules, 2, 2), QString());
  // With no day set the drawing is seven blanks, not an empty string.
  EXPECT_EQ(cellText(schedules, 2, 7), QStringLiteral("       "));
}

// Runs the unit dialog three times: a quick configuration, then four modules set to NADA, then a
// cancel. zurUnitsChanged must come from the runs that apply something and from no other.
TEST_F(IoPanel, UnitDialogAppliesQuickConfigurationsAndAllNadaEmptiesTheUnit) {
  panel->mostrar(shell::TFVars::kZurs);
  QTableView* units = grid(Rejilla::SGZurs);
  EXPECT_TRUE(units->isColumnHidden(0));
  // The debugger's unit-status grid is rebuilt from it.
  QSignalSpy rebuilds(panel, &shell::TFVars::zurUnitsChanged);
  panel->runDialog = [](QDialog& dialog) {
    auto& zur = static_cast<shell::TFDefZur&>(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A unit not yet defined opens as MODULAR with its own row number as code and no module
    // chosen, which the combo reports as index -1.
    EXPECT_EQ(zur.configuracion()->currentText(), QStringLiteral("MODULAR"));
    EXPECT_EQ(zur.codigo()->text(), QStringLiteral("3"));
    EXPECT_EQ(zur.modulo(0)->currentIndex(), -1);
    zur.configuracion()->setFocus();
    // Down twice: "Todo ENTRADAS LOGICAS" then "Todo SALIDAS LOGICAS".
    QTest::keyClick(zur.configuracion(), Qt::Key_Down);
    QTest::keyClick(zur.configuracion(), Qt::Key_Down);
    // Choosing a quick configuration fills the modules too. Module 3 is the last of the four and
    // ends up in column 6 of the grid.
    EXPECT_EQ(zur.modulo(3)->currentText(), QStringLiteral("SALIDA LOGICA"));
    QTest::mouseClick(zur.aplicar(), Qt::LeftButton);
    return dialog.result();
  };
  clickCell(units, 3, 2, true);
  EXPECT_EQ(cellText(units, 3, 2), QStringLiteral("Todo SALIDAS LOGICAS"));
  EXPECT_EQ(cellText(units, 3, 6), QStringLiteral("SALIDA LOGICA"));
  EXPECT_EQ(cellText(units, 3, 1), QStringLiteral("3"));

  panel->runDialog = [this](QDialog& dialog) {
    auto& zur = static_cast<shell::TFDefZur&>(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(zur.configuracion()->currentText(), QStringLiteral("Todo SALIDAS LOGICAS"));
    for (size_t m = 0; m < 4; ++m) zur.modulo(m)->setCurrentText(QStringLiteral("NADA"));
    // A code that is not a number is refused with a message and leaves the dialog open, so the
    // entry can be corrected in place and applied again.
    zur.codigo()->setText(QStringLiteral("3x"));
    QTest::mouseClick(zur.aplicar(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());  // stays open
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Numero de zur incorrecto"});
    zur.codigo()->setText(QStringLiteral("3"));
    QTest::mouseClick(zur.aplicar(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    return dialog.result();
  };
  clickCell(units, 3, 2, true);
  // Four NADA modules empty the configuration and module cells instead of storing the word NADA.
  for (int col = 2; col <= 6; ++col) EXPECT_EQ(cellText(units, 3, col), QString()) << col;

  // "Cancelar" changes nothing.
  model().SGZurs[5].tipo = "MODULAR";
  panel->runDialog = [](QDialog& dialog) {
    auto& zur = static_cast<shell::TFDefZur&>(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    zur.configuracion()->setCurrentIndex(0);
    QTest::mouseClick(zur.cancelar(), Qt::LeftButton);
    return dialog.result();
  };
  clickCell(units, 5, 2, true);
  EXPECT_EQ(model().SGZurs[5].tipo, "MODULAR");
  // Two, from the two accepted runs; neither the refused code nor "Cancelar" adds one.
  EXPECT_EQ(rebuilds.count(), 2);
}

// The switch governs columns 3 and 4 of the type grids. Even with it on, column 5 stays hidden
// there, and so does column 3 of the points grid.
TEST_F(IoPanel, ColumnsFollowMostrarColumnas) {
  panel->MostrarColumnas(true);
  QTableView* chars = grid(Rejilla::SGChar);
  EXPECT_FALSE(chars->isColumnHidden(3));
  EXPECT_EQ(chars->columnWidth(4), 45);
  EXPECT_TRUE(chars->isColumnHidden(5));
  EXPECT_FALSE(chars->isColumnHidden(6));
  EXPECT_TRUE(grid(Rejilla::SGPtosZur)->isColumnHidden(3));
  panel->MostrarColumnas(false);
  EXPECT_TRUE(chars->isColumnHidden(3));
  EXPECT_TRUE(chars->isColumnHidden(4));
}

TEST_F(IoPanel, EscHidesThePanelAndTheSearchWindowInsertsAName) {
  model().SGLong[0].nombre = "CONTADOR";
  model().SGPtosZur[0].nombre = "CALDERA";
  model().SGHorarios[0].nombre = "NOCHE";
  model().SGTemporizadores[0].nombre = "CICLO";
  QTest::keyClick(panel, Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());
  shell::TFBusca* busca = window->variableSearch();
  // The list gathers the names from four different grids and is already filled before the window
  // has been shown.
  ASSERT_EQ(busca->lista()->count(), 4);
  EXPECT_EQ(busca->lista()->item(0)->text(), QStringLiteral("CALDERA"));

  shell::EditorForm* form = newDocument(QStringLiteral("x = "));
  // Puts the caret behind "x = ", because the chosen name is inserted there.
  form->editor()->setCursorPosition(0, 4);
  EXPECT_EQ(window->action("ListadoVariables")->shortcut(), QKeySequence(Qt::Key_F11));
  window->action("ListadoVariables")->trigger();
  EXPECT_TRUE(busca->isVisible());
  EXPECT_EQ(busca->windowTitle(), QStringLiteral("Busqueda de variables"));
  // "c" finds the second item first.
  QTest::keyClicks(busca->edit(), QStringLiteral("c"));
  EXPECT_EQ(busca->lista()->currentRow(), 1);
  EXPECT_EQ(busca->windowTitle(), QStringLiteral("Busqueda variables  ->CICLO"));
  // Adds to the "c" already typed, so the search is now for "con", which rules out CICLO.
  QTest::keyClicks(busca->edit(), QStringLiteral("on"));
  EXPECT_EQ(busca->elegido(), QStringLiteral("CONTADOR"));
  QTest::keyClick(busca->edit(), Qt::Key_Return);
  EXPECT_EQ(form->editor()->text(), QStringLiteral("x = CONTADOR"));
  // Down goes to the list; Esc closes the window.
  QTest::keyClick(busca->edit(), Qt::Key_Down);
  QTest::keyClick(busca, Qt::Key_Escape);
  EXPECT_FALSE(busca->isVisible());
}

}  // namespace
}  // namespace veltra::testing
