// Control states kept in the settings file between runs.
#include "shell/control_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "shell/io_panel.h"
#include "tests/shell/shell_fixture.h"
#include "util/ini_file.h"

namespace veltra::testing {
namespace {

// A window with one control of each kind and a component that saves them all.
struct FormWithControls {
  // The component gets only the window's address, and at that point the window has no children:
  // the controls are created after `state` and join the window in the body. They must therefore be
  // looked up at save or restore time, not when the component is built.
  FormWithControls() : state(&window) {
    // Object names become section and key names in the file, so they have to be set before any
    // save or restore. Edit1 is a key in [FPrueba], while Memo1 gets a section of its own,
    // [FPruebaMemo1].
    window.setObjectName(QStringLiteral("FPrueba"));
    auto* layout = new QVBoxLayout(&window);
    // Adding a control to the layout makes the window its parent. The window then deletes it,
    // which is why the raw pointers below need no cleanup.
    for (QWidget* control : std::initializer_list<QWidget*>{edit, check, radio, spin, slider, when,
                                                            memo, combo, list, grid})
      layout->addWidget(control);
    edit->setObjectName(QStringLiteral("Edit1"));
    check->setObjectName(QStringLiteral("Check1"));
    radio->setObjectName(QStringLiteral("Radio1"));
    spin->setObjectName(QStringLiteral("Spin1"));
    // A spin box starts with the range 0 to 99, which would turn the -7 used below into 0.
    spin->setRange(-100, 100);
    slider->setObjectName(QStringLiteral("Track1"));
    when->setObjectName(QStringLiteral("Fecha1"));
    memo->setObjectName(QStringLiteral("Memo1"));
    combo->setObjectName(QStringLiteral("Combo1"));
    list->setObjectName(QStringLiteral("List1"));
    grid->setObjectName(QStringLiteral("Grid1"));
    for (bool* flag : {&state.SauveMemo, &state.SauveRichEdit, &state.SauveComboBox,
                       &state.SauveListBox, &state.SauveStringGrid, &state.SauveStringGridColumnas,
                       &state.SauveTrackBar, &state.SauveFormPosition})
      *flag = true;
  }
  // Declared before `state`, which holds its address: members are built in this order and
  // destroyed in reverse, so the window outlives the component.
  QWidget window;
  shell::TSvgEditIni state;
  QLineEdit* edit = new QLineEdit;
  QCheckBox* check = new QCheckBox;
  QRadioButton* radio = new QRadioButton;
  QSpinBox* spin = new QSpinBox;
  QSlider* slider = new QSlider;
  QDateTimeEdit* when = new QDateTimeEdit;
  QPlainTextEdit* memo = new QPlainTextEdit;
  QComboBox* combo = new QComboBox;
  QListWidget* list = new QListWidget;
  QTableWidget* grid = new QTableWidget(3, 2);
};

TEST(ControlState, EveryKindOfControlComesBack) {
  util::IniFile ini;
  {
    // The first form is gone before the second is built, so whatever the second one shows after
    // restore can only have come through `ini`.
    FormWithControls form;
    form.window.setGeometry(120, 130, 400, 500);
    form.edit->setText(QStringLiteral("año"));
    form.check->setChecked(true);
    form.radio->setChecked(true);
    form.spin->setValue(-7);
    form.slider->setValue(42);
    form.when->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    form.memo->setPlainText(QStringLiteral("uno\ndos"));
    form.combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    form.combo->setCurrentIndex(1);
    form.list->addItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    form.list->setCurrentRow(2);
    form.grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("celda")));
    form.grid->setCurrentCell(1, 0);
    form.grid->setColumnWidth(0, 77);
    form.state.save(ini);
  }
  EXPECT_EQ(ini.value("FPrueba", "Edit1"), "año");
  EXPECT_EQ(ini.value("FPrueba", "Check1"), "1");
  EXPECT_EQ(ini.value("FPrueba", "Width"), "400");
  // Line keys count from 0: "uno" is L0 and "dos" is L1.
  EXPECT_EQ(ini.value("FPruebaMemo1", "L1"), "dos");
  EXPECT_EQ(ini.value("FPruebaList1", "ItemIndex"), "2");
  EXPECT_EQ(ini.value("FPruebaGrid1", "C1L1"), "celda");
  EXPECT_EQ(ini.value("FPruebaGrid1", "ROWCOUNT"), "3");
  EXPECT_EQ(ini.value("FPruebaGrid1Columnas", "Columnas0"), "77");

  FormWithControls form;
  form.state.restore(ini);
  // Neither window is ever shown, so there is no frame and x() equals the 120 given to
  // setGeometry.
  EXPECT_EQ(form.window.x(), 120);
  EXPECT_EQ(form.window.height(), 500);
  EXPECT_EQ(form.edit->text(), QStringLiteral("año"));
  EXPECT_TRUE(form.check->isChecked());
  EXPECT_TRUE(form.radio->isChecked());
  EXPECT_EQ(form.spin->value(), -7);
  EXPECT_EQ(form.slider->value(), 42);
  EXPECT_EQ(form.when->dateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
  EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("uno\ndos"));
  EXPECT_EQ(form.combo->currentText(), QStringLiteral("b"));
  EXPECT_EQ(form.list->currentItem()->text(), QStringLiteral("z"));
  // A new table has no items in its cells, so a non-null item proves that restore created one. The
  // assertion also stops the test before the next line would dereference null.
  ASSERT_NE(form.grid->item(1, 1), nullptr);
  EXPECT_EQ(form.grid->item(1, 1)->text(), QStringLiteral("celda"));
  EXPECT_EQ(form.grid->currentRow(), 1);
  EXPECT_EQ(form.grid->columnWidth(0), 77);
}

TEST(ControlState, AnEmptiedCellLosesItsKeyOnTheNextSave) {
  util::IniFile ini;
  FormWithControls form;
  form.grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("antes")));
  form.state.save(ini);
  // The key puts the column first, the reverse of setItem: row 0, column 1 is C1L0.
  ASSERT_EQ(ini.value("FPruebaGrid1", "C1L0"), "antes");
  // The item stays in the grid holding two spaces, so a cell with only blanks has to count as
  // empty.
  form.grid->item(0, 1)->setText(QStringLiteral("  "));
  // Saves into the same `ini`, which still holds "antes". Skipping the empty cell would leave the
  // old text to come back on the next restore.
  form.state.save(ini);
  // Uses find rather than value because the key must be absent, not present with an empty text.
  EXPECT_FALSE(ini.find("FPruebaGrid1", "C1L0").has_value());
}

TEST(ControlState, AListIndexBeyondItsItemsSelectsNothing) {
  util::IniFile ini = util::IniFile::fromBytes(
      "[FPruebaList1]\r\nL0=a\r\nL1=b\r\nL2=c\r\nItemIndex=5\r\n[FPruebaCombo1]\r\nL0=x\r\n"
      "ItemIndex=no\r\n");
  FormWithControls form;
  // An item from before the restore: the count of 3 below, not 4, shows that the saved lines
  // replace the old ones.
  form.list->addItems({QStringLiteral("viejo")});
  form.state.restore(ini);
  EXPECT_EQ(form.list->count(), 3);
  // Three items allow indexes 0 to 2, so the saved 5 leaves no current row instead of being
  // clamped to the last one.
  EXPECT_EQ(form.list->currentRow(), -1);
  EXPECT_EQ(form.combo->currentIndex(), 0);  // an unreadable index reads as 0
}

TEST(ControlState, ColumnWidthsOfAnotherColumnCountChangeTheCount) {
  // There is no [FPruebaGrid1] section here, so the change from 2 to 4 columns comes from the
  // widths section alone.
  util::IniFile ini = util::IniFile::fromBytes(
      "[FPruebaGrid1Columnas]\r\nCOLCOUNT=4\r\nColumnas0=50\r\nColumnas1=-1\r\nColumnas2=90\r\n"
      "Columnas3=abc\r\n");
  FormWithControls form;
  const int designWidth = form.grid->columnWidth(3 - 2);
  form.state.restore(ini);
  EXPECT_EQ(form.grid->columnCount(), 4);
  EXPECT_EQ(form.grid->columnWidth(0), 50);
  // A saved width of -1 stands for a hidden column.
  EXPECT_TRUE(form.grid->isColumnHidden(1));
  EXPECT_EQ(form.grid->columnWidth(2), 90);
  EXPECT_GT(designWidth, 0);
}

TEST(ControlState, UnreadableValuesTakeTheirDefaults) {
  util::IniFile ini = util::IniFile::fromBytes(
      "[FPrueba]\r\nLeft=abc\r\nCheck1=si\r\nRadio1=0\r\nSpin1=mucho\r\nFecha1=ayer\r\n");
  FormWithControls form;
  // Differs from the 100 expected below, so that value must come from the restore. The 5 in the
  // spin box serves the same purpose against 0.
  form.window.move(10, 10);
  form.spin->setValue(5);
  const QDateTime before = form.when->dateTime();
  form.state.restore(ini);
  EXPECT_EQ(form.window.x(), 100);
  EXPECT_TRUE(form.check->isChecked());
  EXPECT_FALSE(form.radio->isChecked());
  EXPECT_EQ(form.spin->value(), 0);
  // Unlike the spin box, which falls to 0, the date control keeps the value it had when the text
  // can't be read.
  EXPECT_EQ(form.when->dateTime(), before);
}

class WindowStates : public ShellFixture {};

TEST_F(WindowStates, ThePanelKeepsItsPlaceAndColumnsBetweenRuns) {
  makeWindow();
  shell::TFVars* panel = window->ioPanel();
  const int designWidth = panel->grid(project::Rejilla::SGChar)->columnWidth(1);
  // Moves the width off its design value, so a second window that merely came up with its defaults
  // would fail the check.
  panel->grid(project::Rejilla::SGChar)->setColumnWidth(1, designWidth + 33);
  panel->mostrar(std::nullopt);
  panel->setGeometry(140, 150, 700, 450);
  // Measured rather than assumed to be 140, because x() includes the window frame and setGeometry
  // does not.
  const int left = panel->x();  // the frame's place
  // Closing the main window is what writes the settings file loaded next.
  window->close();

  util::IniFile ini;
  ASSERT_EQ(util::IniFile::load(dir / "veltra.ini", ini), util::IniFile::LoadStatus::Ok);
  EXPECT_EQ(ini.value("FVarsSGCharColumnas", "Columnas1"), std::to_string(designWidth + 33));
  EXPECT_EQ(ini.value("FVars", "Width"), "700");
  EXPECT_EQ(ini.value("FVarsSGCharColumnas", "Columnas5"), "-1");  // the hidden mark text
  // The main window keeps only its own grids (the debug panel's), and the settings it had.
  const std::set<std::string> ownGrids = {
      "MDIMainFormSGDatosColumnas", "MDIMainFormSGDebugZurColumnas", "MDIMainFormSGEEpromColumnas"};
  for (const std::string& section : ini.sectionNames()) {
    // True when the name starts with the prefix. The loop rejects extra grid sections but does not
    // require the three listed ones to be present.
    if (section.rfind("MDIMainFormSG", 0) == 0) {
      EXPECT_EQ(ownGrids.count(section), 1u) << section;
    }
  }
  EXPECT_EQ(ini.value("Main", "ayuda"), "help/");

  shell::ShellPaths paths;
  paths.programFolder = dir.path();
  paths.settingsFile = dir / "veltra.ini";
  // The new window is built before the assignment destroys the old one. `panel` then points into
  // the destroyed window, so it is fetched again before use.
  window = std::make_unique<shell::MainWindow>(paths, &ui);
  panel = window->ioPanel();
  EXPECT_EQ(panel->grid(project::Rejilla::SGChar)->columnWidth(1), designWidth + 33);
  EXPECT_EQ(panel->width(), 700);
  EXPECT_EQ(panel->x(), left);
}

TEST_F(WindowStates, AMissingSettingsFileRestoresNothing) {
  makeWindow();
  std::filesystem::remove(dir / "veltra.ini");
  FormWithControls form;
  form.edit->setText(QStringLiteral("igual"));
  form.window.setGeometry(10, 20, 300, 200);
  // A missing file leaves controls as they are, whereas an unreadable Left in an existing file
  // moves the window to 100.
  shell::TSvgEditIni::restoreAll(dir / "veltra.ini");
  EXPECT_EQ(form.edit->text(), QStringLiteral("igual"));
  EXPECT_EQ(form.window.geometry(), QRect(10, 20, 300, 200));
  // Restoring must not create the file either.
  EXPECT_FALSE(std::filesystem::exists(dir / "veltra.ini"));
}

}  // namespace
}  // namespace veltra::testing
