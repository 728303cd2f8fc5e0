/*
 * Runs the debug panel against scripted controller memory and checks what it displays and which
 * writes it sends. A test usually connects first, places values in memory by block and offset,
 * starts animation, and waits for a monitor tick before reading the grids, status panels or editor
 * marks. The recorded writes serve as the evidence for commands, breakpoints and edited values, so
 * tests clear that record between steps. Watched rows follow the order set up by the fixture:
 * CONTADOR is row 0 and NIVEL is row 1.
 */
#include "shell/debug_panel.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>

#include "compiler/final_code.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/editor_marks.h"
#include "shell/inline_values_overlay.h"
#include "shell/trend_window.h"
#include "tests/shell/controller_fixture.h"
#include "util/atomic_write.h"

namespace veltra::testing {
namespace {

using Escritura = debugger::testing::FakeDebugCalls::Escritura;

constexpr const char* kPrograma =
    "CONTADOR = 0\r\n"
    "WHILE 1 = 1\r\n"
    "  CONTADOR = CONTADOR + 1\r\n"
    "  NIVEL = CONTADOR\r\n"
    "WEND\r\n";

// The debug panel over a scripted controller found by a search: CONTADOR (LONG, block 3
// offset 0) and NIVEL (BYTE, block 1 offset 40) watched, the program above compiled.
class DebugPanelTest : public ControllerFixture {
 protected:
  void SetUp() override {
    makeWindow();
    project::ProjectModel& model = window->project();
    model.SGLong[0].nombre = "CONTADOR";
    model.SGByte[0].nombre = "NIVEL";
    model.marcarDebug(model.SGLong, 0, true);
    model.marcarDebug(model.SGByte, 0, true);
    // The marks above are set straight on the model, so the signal is emitted by hand to let the
    // window follow the new watch list.
    emit window->watchListChanged();
    form = window->editors()->newDocument();
    form->editor()->setText(QString::fromUtf8(kPrograma));
    window->compilarExecute();
    // An empty final code would leave instruccionDeLinea with nothing to look up, so the setup
    // stops here if compilation gave no result.
    ASSERT_FALSE(window->compiler().resultado().ListaFinal.empty());
    panel = window->debugPanel();
  }

  // The button is a toggle: this needs a connected controller and animation off, since a click
  // while animating would stop it. The assertion returns from this helper alone, not from the test
  // that called it.
  void animar() {
    calls.Poner(7, 0, 1, 1);  // RUN
    panel->botonDepurar()->click();
    ASSERT_TRUE(dbg().estado().animando);
  }
  // Waits for the next tick of the monitor's timer.
  bool tick() {
    // Both values are taken before waiting, so a sample that existed already cannot count as the
    // new tick. With animation off, a changed Label4 also ends the wait. The result is false when
    // the deadline of waitFor passes, which is why callers assert it.
    const std::string antes = dbg().estado().panel.Label4;
    const size_t muestras = dbg().history().muestras().size();
    return waitFor([&] {
      return dbg().history().muestras().size() > muestras ||
             (!dbg().estado().animando && dbg().estado().panel.Label4 != antes);
    });
  }
  int instruccionDeLinea(int linea) {
    return compiler::InstruccionDeLinea(window->compiler().resultado().ListaFinal, linea);
  }
  // A cell without an item reads as a null string, which compares equal to an empty one, so
  // untouched cells can be checked without a null test.
  QString celda(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
  }

  shell::EditorForm* form = nullptr;
  shell::DebugPanel* panel = nullptr;
};

TEST_F(DebugPanelTest, TheControllerButtonsAndMenuItemsWaitForAControllerFound) {
  for (QPushButton* b : {panel->botonRun(), panel->botonStop(), panel->botonReset(),
                         panel->botonPasoAPaso(), panel->refrescaEeprom()}) {
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
  }
  for (const char* name : {"DebuggerRun", "DebuggerStop", "DebuggerReset", "DebuggerPasoAPaso",
                           "DebuggerSiguienteInst"}) {
    EXPECT_FALSE(window->action(QString::fromUtf8(name))->isEnabled()) << name;
  }
  // Triggering a disabled action does nothing in Qt, so the write list must stay empty even though
  // the command was asked for.
  window->action(QStringLiteral("DebuggerRun"))->trigger();
  EXPECT_TRUE(calls.escrituras.empty());
  // "MostrarColumnas" is NO: the watch grid hides "Bloque" and "Offset".
  EXPECT_TRUE(panel->sgDatos()->isColumnHidden(3));
  EXPECT_TRUE(panel->sgDatos()->isColumnHidden(4));
  conectar();
  // The panel itself is still hidden at this point. isHidden reports the button's own state,
  // whereas isVisible would be false for any child of a hidden panel and could not show the
  // change.
  for (QPushButton* b : {panel->botonRun(), panel->botonStop(), panel->botonReset(),
                         panel->botonPasoAPaso(), panel->refrescaEeprom()}) {
    EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
  }
  EXPECT_TRUE(window->action(QStringLiteral("DebuggerRun"))->isEnabled());
  // A found controller is not enough for this command; it also needs step mode, which is off here.
  EXPECT_FALSE(window->action(QStringLiteral("DebuggerSiguienteInst"))->isEnabled());
  // F12 shows and hides the panel.
  EXPECT_TRUE(panel->isHidden());
  window->action(QStringLiteral("VerDepuracion"))->trigger();
  EXPECT_FALSE(panel->isHidden());
  window->action(QStringLiteral("VerDepuracion"))->trigger();
  EXPECT_TRUE(panel->isHidden());
}

TEST_F(DebugPanelTest, AnimarBeforeAnySearchSaysHowToConnectAndStaysUp) {
  panel->botonDepurar()->click();
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{"No esta conectado con el regulador\r\nF10 para conectar"});
  // The click would normally leave the toggle down. Without a connection it must spring back, so
  // that the button agrees with the animation state.
  EXPECT_FALSE(panel->botonDepurar()->isChecked());
  EXPECT_FALSE(dbg().estado().animando);
}

TEST_F(DebugPanelTest, AnimarShowsTheStateTheWatchedValuesAndTheTime) {
  conectar();
  calls.Poner(3, 0, 41, 4);
  calls.Poner(1, 40, 200, 1);
  calls.Poner(7, 6, static_cast<uint32_t>(instruccionDeLinea(3)), 4);
  animar();
  EXPECT_TRUE(panel->botonDepurar()->isChecked());
  EXPECT_TRUE(window->action(QStringLiteral("DebuggerAnimar"))->isChecked());
  ASSERT_TRUE(tick());
  EXPECT_EQ(window->statusPanel(3)->text(), QStringLiteral("Estado regulador: RUN"));
  EXPECT_FALSE(window->statusPanel(3)->styleSheet().isEmpty());
  QTableWidget* grid = panel->sgDatos();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(celda(grid, 0, 1), QStringLiteral("CONTADOR"));
  EXPECT_EQ(celda(grid, 0, 5), QStringLiteral("41"));
  EXPECT_EQ(celda(grid, 1, 5), QStringLiteral("200"));
  EXPECT_FALSE(panel->label4()->isHidden());
  EXPECT_TRUE(panel->label4()->text().startsWith(QStringLiteral("Última actualización a las ")));
  EXPECT_EQ(panel->valor(shell::DebugPanel::kPc)->text(),
            QStringLiteral("Instruccion %1 <-> Linea 3").arg(instruccionDeLinea(3)));
  EXPECT_EQ(panel->valor(shell::DebugPanel::kCodigo)->text(), QStringLiteral("1"));
  // The registered reads: the watched rows and the status bytes.
  EXPECT_NE(std::find(calls.lecturas.begin(), calls.lecturas.end(),
                      debugger::testing::FakeDebugCalls::Lectura{1, 1, 3, 0, 4, 1}),
            calls.lecturas.end());

  // The status byte at block 7 offset 0 drives the text: 1 gave RUN above, and 9 gives the
  // no-communication text while animation goes on.
  calls.Poner(7, 0, 9, 1);
  ASSERT_TRUE(tick());
  EXPECT_EQ(window->statusPanel(3)->text(), QStringLiteral("Estado regulador: No comunica"));

  // Releasing the button hides the time label, resets the status text and removes one
  // registration. The removal is checked because the reads were registered when animation began.
  panel->botonDepurar()->click();
  EXPECT_FALSE(dbg().estado().animando);
  EXPECT_TRUE(panel->label4()->isHidden());
  EXPECT_EQ(calls.quitadas, std::vector<uint8_t>{1});
  EXPECT_EQ(window->statusPanel(3)->text(), QStringLiteral("Estado regulador: -"));
}

TEST_F(DebugPanelTest, RunStopResetAndStepModeWriteTheControlArea) {
  conectar();
  panel->botonRun()->click();
  panel->botonStop()->click();
  panel->botonReset()->click();
  // The three commands share one byte, block 7 offset 0, and differ by value: 1 runs, 0 stops and
  // 2 resets.
  EXPECT_EQ(calls.escrituras, (std::vector<Escritura>{
                                  {"byte", 7, 0, {1}}, {"byte", 7, 0, {0}}, {"byte", 7, 0, {2}}}));
  calls.escrituras.clear();
  panel->botonPasoAPaso()->click();
  EXPECT_TRUE(dbg().estado().pasoAPaso);
  // Entering step mode writes 2 to offset 14 twice, and the exact comparison keeps both writes and
  // their order.
  EXPECT_EQ(calls.escrituras, (std::vector<Escritura>{{"byte", 7, 14, {2}}, {"byte", 7, 14, {2}}}));
  EXPECT_TRUE(window->action(QStringLiteral("DebuggerSiguienteInst"))->isEnabled());

  // F6 runs to the first instruction past the last marked line.
  animar();
  calls.Poner(7, 6, static_cast<uint32_t>(instruccionDeLinea(3)), 4);
  ASSERT_TRUE(tick());
  EXPECT_EQ(window->statusPanel(4)->text(), QStringLiteral("PASO A PASO"));
  calls.escrituras.clear();
  window->action(QStringLiteral("DebuggerSiguienteInst"))->trigger();
  const auto indice = static_cast<uint8_t>(instruccionDeLinea(4));
  std::vector<Escritura> esperadas = {{"byte", 7, 112, {indice}},
                                      {"byte", 7, 113, {0}},
                                      {"byte", 7, 114, {0}},
                                      {"byte", 7, 115, {0}}};
  // The first Run while animating also sends the five empty breakpoint slots straight.
  for (uint16_t offset = 92; offset < 112; ++offset) esperadas.push_back({"byte", 7, offset, {0}});
  // Run comes last, after the target and the breakpoint slots, so the controller has its stopping
  // points before it starts. That makes 4 + 20 + 1 = 25 writes.
  esperadas.push_back({"byte", 7, 0, {1}});
  EXPECT_EQ(calls.escrituras, esperadas);
  EXPECT_EQ(window->statusPanel(4)->text(),
            QStringLiteral("F6 a instruccion %1 linea 3").arg(indice));

  // The menu item acts on the state the button has; the button up runs freely again.
  calls.escrituras.clear();
  // The button is already down, so the menu item enters step mode again rather than leaving it.
  // Releasing the button afterwards ends the sequence with 0 at offset 14 followed by Run.
  window->action(QStringLiteral("DebuggerPasoAPaso"))->trigger();
  EXPECT_TRUE(panel->botonPasoAPaso()->isChecked());
  panel->botonPasoAPaso()->click();
  EXPECT_EQ(calls.escrituras, (std::vector<Escritura>{{"byte", 7, 14, {2}},
                                                      {"byte", 7, 14, {2}},
                                                      {"byte", 7, 14, {2}},
                                                      {"byte", 7, 14, {0}},
                                                      {"byte", 7, 0, {1}}}));
  calls.escrituras.clear();
  window->action(QStringLiteral("DebuggerSiguienteInst"))->trigger();  // step mode is off
  EXPECT_TRUE(calls.escrituras.empty());
}

TEST_F(DebugPanelTest, F5AndTheMarginToggleBreakpointsThatTheNextTickUploads) {
  conectar();
  QsciScintilla* ed = form->editor();
  ed->setCursorPosition(2, 3);
  window->action(QStringLiteral("TglBreakPoint"))->trigger();
  EXPECT_TRUE(shell::EditorMarks::hasBreakpoint(ed, 3));
  emit ed->marginClicked(shell::EditorMarks::kMargin, 3, Qt::NoModifier);  // line 4
  EXPECT_TRUE(shell::EditorMarks::hasBreakpoint(ed, 4));
  emit ed->marginClicked(0, 0, Qt::NoModifier);  // the line numbers are not the margin
  EXPECT_FALSE(shell::EditorMarks::hasBreakpoint(ed, 1));
  // A zero in this array marks a free slot, which works because real lines start at 1.
  EXPECT_EQ(dbg().estado().PuntosParada, (std::array<int32_t, 5>{3, 4, 0, 0, 0}));

  animar();
  ASSERT_TRUE(tick());
  std::vector<Escritura> subidas;
  for (const Escritura& e : calls.escrituras) {
    // The filter keeps the five slot starts, 92, 96, 100, 104 and 108, and drops other queued
    // writes. These uploads use the "cola" route with four bytes at once, unlike the byte-by-byte
    // writes before a Run.
    if (e.via == "cola" && e.bloque == 7 && e.offset >= 92 && e.offset <= 108) subidas.push_back(e);
  }
  const auto i3 = static_cast<uint8_t>(instruccionDeLinea(3));
  const auto i4 = static_cast<uint8_t>(instruccionDeLinea(4));
  // Unused slots are uploaded as zeros too, so what a slot held before does not survive in the
  // controller.
  EXPECT_EQ(subidas, (std::vector<Escritura>{{"cola", 7, 92, {i3, 0, 0, 0}},
                                             {"cola", 7, 96, {i4, 0, 0, 0}},
                                             {"cola", 7, 100, {0, 0, 0, 0}},
                                             {"cola", 7, 104, {0, 0, 0, 0}},
                                             {"cola", 7, 108, {0, 0, 0, 0}}}));

  // F5 again clears the line; a sixth breakpoint is refused.
  window->action(QStringLiteral("TglBreakPoint"))->trigger();
  EXPECT_FALSE(shell::EditorMarks::hasBreakpoint(ed, 3));
  for (int line : {1, 2, 3, 5}) emit ed->marginClicked(shell::EditorMarks::kMargin, line - 1, {});
  EXPECT_EQ(dbg().estado().PuntosParada, (std::array<int32_t, 5>{1, 4, 2, 3, 5}));
  // The appended text fills the empty sixth line, so the refusal is about the full array and not
  // about a line without code.
  ed->append(QStringLiteral("X = 1\r\n"));
  emit ed->marginClicked(shell::EditorMarks::kMargin, 5, {});
  EXPECT_EQ(ui.messages.back(), "El número máximo de puntos de parada es de 5");
  EXPECT_FALSE(shell::EditorMarks::hasBreakpoint(ed, 6));
}

TEST_F(DebugPanelTest, TheCurrentLineIsMarkedOnlyInStepMode) {
  conectar();
  QsciScintilla* ed = form->editor();
  calls.Poner(7, 6, static_cast<uint32_t>(instruccionDeLinea(3)), 4);
  animar();
  ASSERT_TRUE(tick());
  // The position is known after the tick but free running must not mark it, so all five lines are
  // checked.
  for (int line = 1; line <= 5; ++line) EXPECT_FALSE(shell::EditorMarks::hasGlyph(ed, line));
  panel->botonPasoAPaso()->click();
  ASSERT_TRUE(tick());
  EXPECT_TRUE(shell::EditorMarks::hasGlyph(ed, 3));
  calls.Poner(7, 6, static_cast<uint32_t>(instruccionDeLinea(4)), 4);
  ASSERT_TRUE(tick());
  EXPECT_FALSE(shell::EditorMarks::hasGlyph(ed, 3));
  EXPECT_TRUE(shell::EditorMarks::hasGlyph(ed, 4));
  panel->botonPasoAPaso()->click();
  // No tick comes before this check: leaving step mode has to remove the glyph by itself.
  EXPECT_FALSE(shell::EditorMarks::hasGlyph(ed, 4));
}

TEST_F(DebugPanelTest, ModificarValorWritesAValueAndRefusesOneTheTypeCannotHold) {
  conectar();
  QTableWidget* grid = panel->sgDatos();
  grid->setCurrentCell(1, 5);  // NIVEL, a BYTE
  answers = {QStringLiteral("7")};
  panel->modificarValor()->trigger();
  EXPECT_EQ(ui.messages.back(),
            "No esta en modo animación\r\nPulse el boton \"animar\" para activarlo");
  // Animation is checked before the input box opens, so the "7" stays queued and answers the next
  // attempt below.
  EXPECT_EQ(answers.size(), 1u);  // nothing was asked

  animar();
  calls.escrituras.clear();
  panel->modificarValor()->trigger();
  EXPECT_EQ(calls.escrituras, (std::vector<Escritura>{{"cola", 1, 40, {7}}}));
  answers = {QStringLiteral("300")};
  panel->modificarValor()->trigger();
  EXPECT_EQ(ui.messages.back(),
            "El valor \"300\" no es válido para una variable BYTE: admite números enteros de 0 a "
            "255");
  // The count is still 1, from the accepted 7: the refused 300 reached the user as a message and
  // the controller not at all.
  EXPECT_EQ(calls.escrituras.size(), 1u);
}

TEST_F(DebugPanelTest, QuitarDeLaListaRemovesTheRowAndTellsTheIoPanel) {
  int cambios = 0;
  // The signal is counted from here on, after the setup emitted its own, so one removal must give
  // exactly one.
  QObject::connect(window.get(), &shell::MainWindow::watchListChanged, [&] { ++cambios; });
  panel->sgDatos()->setCurrentCell(0, 1);
  panel->quitarDeLaLista()->trigger();
  ASSERT_EQ(panel->sgDatos()->rowCount(), 1);
  EXPECT_EQ(celda(panel->sgDatos(), 0, 1), QStringLiteral("NIVEL"));
  EXPECT_FALSE(window->project().SGLong[0].marcaDebug);
  EXPECT_TRUE(window->project().ProyectoModificado);
  EXPECT_EQ(cambios, 1);
}

TEST_F(DebugPanelTest, EditingAWatchCellChangesTheWatchList) {
  // Column 4 is the offset, hidden by the settings used here; changing its item must still reach
  // the model row with the same index.
  panel->sgDatos()->item(1, 4)->setText(QStringLiteral("9"));
  EXPECT_EQ(window->project().SGDatos[1].offset, "9");
}

TEST_F(DebugPanelTest, TheEepromTabReadsEightyRowsOnRequest) {
  conectar();
  // Each byte holds its address modulo 256, so a cell's text shows which address was read: 224
  // stays 224, and 1023 becomes 255.
  for (size_t i = 0; i < calls.eeprom.size(); ++i) calls.eeprom[i] = static_cast<uint8_t>(i);
  panel->refrescaEeprom()->click();
  EXPECT_EQ(calls.direccionesEeprom.size(), 81u);
  QTableWidget* grid = panel->sgEeprom();
  // The grid starts at address 224 with ten bytes per row, so 80 rows cover 224 to 1023. Column 0
  // holds the row's distance from the start, and the last cell is 224 + 790 + 9 = 1023.
  ASSERT_EQ(grid->rowCount(), 80);
  EXPECT_EQ(celda(grid, 0, 0), QStringLiteral("   0"));
  EXPECT_EQ(celda(grid, 0, 1), QStringLiteral("224"));
  EXPECT_EQ(celda(grid, 79, 0), QStringLiteral(" 790"));
  EXPECT_EQ(celda(grid, 79, 10), QString::number((1023) % 256));
  EXPECT_EQ(panel->refrescaEeprom()->text(), QStringLiteral("Actualizar"));
  emit grid->cellClicked(6, 3);
  // The caption is "7 3" (an editor maximised in the frame adds its own name after it).
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("7 3 ")))
      << window->windowTitle().toStdString();
}

TEST_F(DebugPanelTest, DetenerStopsTheEepromRefreshAndASecondClickDoesNotNestIt) {
  conectar();
  // The hook runs inside the refresh, which is how the test clicks while reading is still under
  // way. A nested refresh would record 224 a second time; the addresses instead run on from 234 to
  // 264, where the stop takes effect.
  calls.alLeerEeprom = [this](uint16_t direccion) {
    if (direccion == 234) panel->refrescaEeprom()->click();
    if (direccion == 264) panel->detenerEeprom()->click();
  };
  panel->refrescaEeprom()->click();
  EXPECT_EQ(calls.direccionesEeprom, (std::vector<uint16_t>{224, 234, 244, 254, 264}));
  // Address 264 belongs to row 4, as 224 + 4 × 10. That row is left partly filled, with "." from
  // the fifth value, and row 5 is still blank.
  EXPECT_EQ(celda(panel->sgEeprom(), 4, 4), QStringLiteral("0"));
  EXPECT_EQ(celda(panel->sgEeprom(), 4, 5), QStringLiteral("."));
  EXPECT_EQ(celda(panel->sgEeprom(), 5, 1), QString());
}

TEST_F(DebugPanelTest, TheTrendPlotGrowsWithTicksAndSavesPngAndCsv) {
  conectar();
  calls.Poner(3, 0, 5, 4);
  panel->tendencia()->click();
  shell::TFTendencia* trend = dbg().trendWindow();
  ASSERT_NE(trend, nullptr);
  animar();
  ASSERT_TRUE(tick());
  calls.Poner(3, 0, 6, 4);
  ASSERT_TRUE(tick());
  ASSERT_TRUE(tick());
  QLineSeries* contador = trend->series(QStringLiteral("CONTADOR"));
  ASSERT_NE(contador, nullptr);
  const qsizetype puntos = contador->count();
  EXPECT_GE(puntos, 3);
  EXPECT_EQ(contador->at(puntos - 1).y(), 6);
  trend->setPaused(true);
  ASSERT_TRUE(tick());
  // Pausing holds back the plot but not the sampling: after the pause ends, the count rises at
  // once, without another tick, from the samples taken meanwhile.
  EXPECT_EQ(contador->count(), puntos);
  trend->setPaused(false);
  EXPECT_GT(contador->count(), puntos);

  // Both save buttons ask through this one hook, so the filter text decides which file name to
  // return.
  trend->askSaveFile = [this](const QString& filter) -> std::optional<QString> {
    return QString::fromStdString(
        (dir / (filter.contains(QStringLiteral("png")) ? "t.png" : "t.csv")).string());
  };
  trend->findChild<QPushButton*>(QStringLiteral("BtnGuardarPng"))->click();
  trend->findChild<QPushButton*>(QStringLiteral("BtnGuardarCsv"))->click();
  const std::string png = util::readWholeFile(dir / "t.png").value_or("");
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
  const std::string csv = util::readWholeFile(dir / "t.csv").value_or("");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "hora_pc,estado,pc,linea,fecha_regulador,CONTADOR,NIVEL");
  // The file holds the whole sample history plus one header line, so 5 samples would give 6 line
  // breaks.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'),
            static_cast<long>(dbg().history().muestras().size()) + 1);
}

TEST_F(DebugPanelTest, RegistrarEnCsvWritesOneLinePerTickWhileItIsDown) {
  conectar();
  const std::string file = (dir / "watch.csv").string();
  dbg().askCsvFile = [&]() -> std::optional<QString> { return QString::fromStdString(file); };
  panel->registrarCsv()->click();
  ASSERT_TRUE(dbg().csvActivo());
  calls.Poner(3, 0, 12, 4);
  animar();
  ASSERT_TRUE(tick());
  ASSERT_TRUE(tick());
  // The toggle goes up after two ticks and a third tick follows, so the header and two rows prove
  // that nothing more was written.
  panel->registrarCsv()->click();
  EXPECT_FALSE(dbg().csvActivo());
  ASSERT_TRUE(tick());
  const std::string csv = util::readWholeFile(file).value_or("");
  std::vector<std::string> lineas;
  // The loop collects text up to each line break and ignores an unfinished tail. For "a\nb\n" it
  // gives "a" and "b".
  for (size_t p = 0, q; (q = csv.find('\n', p)) != std::string::npos; p = q + 1) {
    lineas.push_back(csv.substr(p, q - p));
  }
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_EQ(lineas[0], "hora_pc,estado,pc,linea,fecha_regulador,CONTADOR,NIVEL");
  EXPECT_NE(lineas[2].find(",RUN,"), std::string::npos);
  // Searching from the end finds the last ",12,", so a 12 in an earlier column does not mislead
  // the check. NIVEL was never given a value and reads 0.
  EXPECT_EQ(lineas[2].substr(lineas[2].rfind(",12,")), ",12,0");

  // A file that cannot be written is told, and the toggle stays up.
  dbg().askCsvFile = [&]() -> std::optional<QString> {
    // The parent folders do not exist, so the file cannot be created.
    return QString::fromStdString((dir / "no" / "hay" / "x.csv").string());
  };
  panel->registrarCsv()->click();
  EXPECT_FALSE(panel->registrarCsv()->isChecked());
  EXPECT_EQ(ui.messages.back().rfind("Error en Fichero: ", 0), 0u);
}

TEST_F(DebugPanelTest, LiveValuesFollowTheLinesThatAssignWatchedVariables) {
  conectar();
  calls.Poner(3, 0, 8, 4);
  calls.Poner(1, 40, 8, 1);
  animar();
  ASSERT_TRUE(tick());
  shell::InlineValuesOverlay* overlay = shell::InlineValuesOverlay::of(form->editor());
  EXPECT_EQ(overlay->texts(), (std::map<int, QString>{{1, QStringLiteral("CONTADOR = 8")},
                                                      {3, QStringLiteral("CONTADOR = 8")},
                                                      {4, QStringLiteral("NIVEL = 8")}}));
  window->action(QStringLiteral("ValoresEnCodigo"))->trigger();
  EXPECT_TRUE(overlay->texts().empty());
  // A tick with the option off must not bring the texts back. Turning it on again shows them
  // without waiting for a tick, and stopping animation clears them.
  ASSERT_TRUE(tick());
  EXPECT_TRUE(overlay->texts().empty());
  window->action(QStringLiteral("ValoresEnCodigo"))->trigger();
  EXPECT_FALSE(overlay->texts().empty());
  panel->botonDepurar()->click();
  EXPECT_TRUE(overlay->texts().empty());
}

TEST_F(DebugPanelTest, TheZurTabFollowsTheProjectsUnitsAndTheirStatus) {
  conectar();
  project::ProjectModel& model = window->project();
  model.SGZurs[0] = {"5", "MODULAR", {"ENTRADA LOGICA", "NADA", "NADA", "NADA"}};
  model.SGZurs[1] = {"6", "MODULAR", {"ENTRADA LOGICA", "NADA", "NADA", "NADA"}};
  // The units were written straight into the model, so the table has to be rebuilt by hand before
  // it can be read.
  window->rebuildZurStatus();
  QTableWidget* zur = panel->sgDebugZur();
  ASSERT_EQ(zur->rowCount(), 10);
  EXPECT_EQ(celda(zur, 0, 0), QStringLiteral("5"));
  EXPECT_EQ(celda(zur, 1, 3), QStringLiteral("MODULAR"));
  calls.Poner(5, 2, 1234, 2);    // unit 1, point 2
  calls.Poner(10, 41, 0x20, 1);  // unit 2 does not answer
  calls.Poner(10, 16, 0x01, 1);
  animar();
  ASSERT_TRUE(tick());
  // Unit 1 shows its status and the 1234 placed in memory, while the silent unit 2 shows "-" in
  // place of a value.
  EXPECT_EQ(celda(zur, 0, 2), QStringLiteral("OK"));
  EXPECT_EQ(celda(zur, 0, 5), QStringLiteral("1234"));
  EXPECT_EQ(celda(zur, 1, 2), QStringLiteral("NO COMUNICA"));
  EXPECT_EQ(celda(zur, 1, 4), QStringLiteral("-"));
}

TEST_F(DebugPanelTest, CompilingOrOpeningAProjectStopsAnimation) {
  conectar();
  animar();
  window->compilarExecute();
  EXPECT_FALSE(dbg().estado().animando);
  // The button must come up together with the state, because the next animar clicks it again and
  // relies on that click starting animation.
  EXPECT_FALSE(panel->botonDepurar()->isChecked());
  animar();
  window->stopAnimation();
  EXPECT_FALSE(dbg().estado().animando);
}

TEST_F(DebugPanelTest, TransferirReleasesAnimationAndRestoresItAfterwards) {
  conectar();
  animar();
  panel->botonPasoAPaso()->click();
  // Starting from true makes the later check fail if the communications window is never run.
  bool animandoDentro = true;
  answers = {QStringLiteral("1")};
  transferir([&](shell::TFComunicaciones& w) {
    animandoDentro = dbg().estado().animando;
    w.BtnDireccionClick();
  });
  EXPECT_FALSE(animandoDentro);
  // Animation comes back after the transfer but step mode does not, and its button has to agree.
  EXPECT_TRUE(dbg().estado().animando);
  EXPECT_FALSE(dbg().estado().pasoAPaso);
  EXPECT_FALSE(panel->botonPasoAPaso()->isChecked());
}

}  // namespace
}  // namespace veltra::testing
