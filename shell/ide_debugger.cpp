/*
 * Connects the debugger engines to the IDE's windows. Panel clicks go to the monitor, execution
 * control, watch list and EEPROM viewer, which share estado_ and call back through the DebugUi
 * methods. A single-shot timer paces the work: scheduleTick starts it, and onTick runs the monitor
 * and then feeds one sample of the watch list to the CSV log and the trend history. Breakpoints
 * are kept in estado_ as line numbers, and the editors are redrawn from that table.
 */
#include "shell/ide_debugger.h"

#include <Qsci/qsciscintilla.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

#include "debugger/inline_values.h"
#include "shell/comunicaciones_window.h"
#include "shell/debug_panel.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/editor_marks.h"
#include "shell/gui_ui.h"
#include "shell/inline_values_overlay.h"
#include "shell/qt_text.h"
#include "shell/trend_window.h"
#include "util/text_encoding.h"

namespace veltra::shell {

namespace {

// Project texts are single-byte; the windows show them as Unicode.
QString fromProject(const std::string& text) {
  return QString::fromStdString(util::cp1252ToUtf8(text));
}
// Reverses fromProject, so text typed in a grid goes back into the model in the project's own
// encoding.
std::string toProject(const QString& text) {
  return util::utf8ToCp1252(text.toStdString());
}

void setCell(QTableWidget* grid, int row, int column, const QString& text) {
  // A new row has no items yet, so the first write creates one; later writes touch only text that
  // differs.
  QTableWidgetItem* item = grid->item(row, column);
  if (item == nullptr) {
    grid->setItem(row, column, new QTableWidgetItem(text));
  } else if (item->text() != text) {
    item->setText(text);
  }
}

// The state panel's colours: running green, stopped amber, a fault or silence red.
QString estadoStyle(const std::string& estado) {
  if (estado == "RUN") return QStringLiteral("background: #7CD67C;");
  if (estado == "STOP" || estado == "RESETEA PC" || estado == "GOTO_PC")
    return QStringLiteral("background: #F5D76E;");
  // Has to come before the last return, which paints any other text red.
  if (estado == "-" || estado.empty()) return {};
  return QStringLiteral("background: #E57373; color: white;");
}

}  // namespace

// The engines receive references to estado_ and p_, so those members must stay declared before
// them. monitor_ is a pointer because it is built in the body, once estado_ has been filled from
// the communications window.
IdeDebugger::IdeDebugger(Partes partes)
    : p_(partes),
      control_(estado_, p_.calls, *this),
      watch_(estado_, p_.model, p_.calls, *this),
      eeprom_(estado_, p_.calls, *this) {
  link::Comunicaciones& com = p_.comunicaciones.com();
  estado_.rs = com.esRS();
  estado_.CodigoDepurador = com.CodigoRegulador;
  // Only the address is kept, so the caller's vector must outlive this object.
  estado_.ListaFinal = &p_.listaFinal;
  monitor_ = std::make_unique<debugger::Monitor>(estado_, com, p_.model, p_.calls, *this, control_,
                                                 [this](link::Trama& trama, uint8_t puerto) {
                                                   return p_.comunicaciones.engine().EnviarTrama(
                                                       trama, puerto);
                                                 });
  askText = [this](const QString& title, const QString& prompt,
                   const QString& initial) -> std::optional<QString> {
    bool ok = false;
    const QString text =
        QInputDialog::getText(&p_.window, title, prompt, QLineEdit::Normal, initial, &ok);
    // The flag separates a cancel from an accepted empty text.
    if (!ok) return std::nullopt;
    return text;
  };
  askCsvFile = [this]() -> std::optional<QString> {
    QString folder;
    QString name = QStringLiteral("watch.csv");
    // With a project "planta.x" the suggestion is "planta_watch.csv" in the project's folder; with
    // no project it is plain "watch.csv".
    if (!p_.model.FicheroProyecto.empty()) {
      const QFileInfo project(QString::fromStdString(p_.model.FicheroProyecto));
      folder = project.absolutePath() + QLatin1Char('/');
      name = project.completeBaseName() + QStringLiteral("_watch.csv");
    }
    const QString file =
        QFileDialog::getSaveFileName(&p_.window, QStringLiteral("Registrar en CSV"), folder + name,
                                     QStringLiteral("CSV (*.csv)"));
    if (file.isEmpty()) return std::nullopt;
    return file;
  };

  // Each tick has to be asked for again through scheduleTick, so a slow tick cannot pile up others
  // behind it.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &IdeDebugger::onTick);

  DebugPanel& panel = p_.panel;
  connect(panel.botonDepurar(), &QPushButton::clicked, this, &IdeDebugger::animar);
  connect(panel.botonStop(), &QPushButton::clicked, this, &IdeDebugger::stop);
  connect(panel.botonRun(), &QPushButton::clicked, this, &IdeDebugger::run);
  connect(panel.botonPasoAPaso(), &QPushButton::clicked, this, &IdeDebugger::pasoAPasoBoton);
  connect(panel.botonReset(), &QPushButton::clicked, this, &IdeDebugger::reset);
  connect(panel.modificarValor(), &QAction::triggered, this, &IdeDebugger::modificarValor);
  connect(panel.quitarDeLaLista(), &QAction::triggered, this, &IdeDebugger::quitarDeLaLista);
  connect(panel.registrarCsv(), &QPushButton::toggled, this, &IdeDebugger::setRegistrarCsv);
  connect(panel.tendencia(), &QPushButton::clicked, this, &IdeDebugger::showTrend);
  connect(panel.informacionRegulador(), &QPushButton::clicked, this,
          &IdeDebugger::informacionRegulador);
  connect(panel.refrescaEeprom(), &QPushButton::clicked, this, &IdeDebugger::refrescarEeprom);
  connect(panel.detenerEeprom(), &QPushButton::clicked, this, [this] { eeprom_.Detener(); });
  // Row 0 of the viewer's table is not shown, so grid row 0 is the viewer's row 1.
  connect(panel.sgEeprom(), &QTableWidget::cellClicked, this,
          [this](int row, int column) { eeprom_.ClickCelda(row + 1, column); });
  connect(panel.sgDatos(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Cells are editable text; the watch list keeps what was typed.
    if (updatingGrid_) return;
    const auto row = static_cast<size_t>(item->row());
    if (row >= p_.model.SGDatos.size()) return;
    project::WatchRow& w = p_.model.SGDatos[row];
    // The order must match the six columns filled by rebuildWatchGrid; column 5 is valor.
    std::string* fields[] = {&w.tipo, &w.nombre, &w.descripcion, &w.bloque, &w.offset, &w.valor};
    *fields[item->column()] = toProject(item->text());
  });
  // Newly opened editors get their markers and connections through this signal.
  connect(&p_.editors, &EditorList::documentsChanged, this, &IdeDebugger::prepareEditors);

  // The EEPROM grid: labels and headers once.
  QTableWidget* grid = panel.sgEeprom();
  // The rows must exist before eepromChanged puts items in them.
  grid->setRowCount(debugger::EepromViewer::kFilas);
  eepromChanged();
  monitor_->CopiarZurs();
  rebuildWatchGrid();
  prepareEditors();
  monitor_->Arrancar();
}

IdeDebugger::~IdeDebugger() {
  timer_.stop();
  // The library's worker must not go on polling for a window that is gone.
  if (estado_.animando && estado_.PuertoDepurador > 0) {
    // An exception leaving a destructor would end the program, so a failed call is dropped here.
    try {
      p_.calls.QuitarVln2(estado_.PuertoDepurador, 0, estado_.CodigoDepurador);
    } catch (...) {
    }
  }
}

// --- Commands ---

void IdeDebugger::animar(bool pulsado) {
  // The monitor handles the click first, and estado_.animando is read afterwards instead of
  // pulsado. If the monitor ends up not animating, the inline values are cleared and panelChanged
  // sets the button to match.
  monitor_->BotonDepurarClick(pulsado);
  if (!estado_.animando) clearInlineValues();
  panelChanged();
}

void IdeDebugger::stop() {
  control_.Stop();
}

void IdeDebugger::run() {
  control_.Run();
}

void IdeDebugger::reset() {
  control_.Reset();
}

void IdeDebugger::pasoAPasoBoton(bool abajo) {
  // Stored before the call, so the engine finds the button's new state; pasoAPasoMenu makes the
  // same call with the state as it stands.
  estado_.pasoAPaso = abajo;
  control_.PasoAPasoClick();
  panelChanged();
}

void IdeDebugger::pasoAPasoMenu() {
  control_.PasoAPasoClick();
  panelChanged();
}

void IdeDebugger::toggleBreakpoint() {
  EditorForm* form = p_.editors.active();
  if (form == nullptr) return;
  int line = 0;
  int index = 0;
  form->editor()->getCursorPosition(&line, &index);
  toggleBreakpointAt(form->editor(), line + 1);
}

void IdeDebugger::toggleBreakpointAt(QsciScintilla* editor, int linea) {
  if (editor == nullptr || p_.editors.active() == nullptr) return;
  control_.AlternarPuntoParada(linea, editor->text(linea - 1).toStdString());
}

void IdeDebugger::siguienteInstruccion() {
  control_.SiguienteInstruccion();
}

// Gives the watch list a 1-based row: no current row (-1) becomes 0, and the first grid row (0)
// becomes 1.
size_t IdeDebugger::currentWatchRow() const {
  const int row = p_.panel.sgDatos()->currentRow();
  return row < 0 ? 0 : static_cast<size_t>(row) + 1;
}

void IdeDebugger::modificarValor() {
  watch_.ModificarValor(currentWatchRow());
}

void IdeDebugger::quitarDeLaLista() {
  watch_.QuitarDeLaLista(currentWatchRow());
  // Rows after a removed one move up, so the whole grid is filled again.
  rebuildWatchGrid();
  emit watchListEdited();
}

void IdeDebugger::refrescarEeprom() {
  // A second click while the refresh lets the queue run would start a refresh inside it.
  if (refrescandoEeprom_) return;
  // Set before the call, so that a click handled during the refresh returns at the check above.
  refrescandoEeprom_ = true;
  eeprom_.Refrescar();
  refrescandoEeprom_ = false;
}

void IdeDebugger::informacionRegulador() {
  monitor_->InformacionRegulador();
}

void IdeDebugger::setRegistrarCsv(bool activo) {
  QPushButton* boton = p_.panel.registrarCsv();
  auto soltar = [boton] {
    // Unchecking emits toggled, which would call setRegistrarCsv(false) from inside this call; the
    // blocker prevents that.
    const QSignalBlocker block(boton);
    boton->setChecked(false);
  };
  if (!activo) {
    // Destroying the log ends the recording; afterTick writes only while csv_ is set.
    csv_.reset();
    return;
  }
  const std::optional<QString> file = askCsvFile();
  if (!file) return soltar();
  csv_ = std::make_unique<debugger::WatchCsv>(file->toStdString(), p_.model);
  if (!csv_->ok()) {
    // Back to null, so csvActivo reports false and the ticks do not write to a log that failed to
    // open.
    csv_.reset();
    soltar();
    p_.ui.showMessage("Error en Fichero: " + file->toStdString());
  }
}

TFTendencia* IdeDebugger::trendWindow() const {
  return trend_.data();
}

void IdeDebugger::showTrend() {
  // trend_ is a QPointer, so it turns null if the window is deleted and a new one is made here.
  // The main window is the parent and owns it.
  if (trend_ == nullptr) trend_ = new TFTendencia(history_, &p_.window);
  // Ticks skip a hidden window, so it has to catch up with the history before it is shown.
  trend_->refresh();
  trend_->show();
  trend_->raise();
}

void IdeDebugger::setInlineValues(bool activo) {
  inlineValues_ = activo;
  if (!activo) clearInlineValues();
  // Shows the values at once while animating instead of waiting for the next tick.
  if (activo && estado_.animando) showInlineValues();
}

// --- The main window's side ---

bool IdeDebugger::releaseForTransfer() {
  // Taken before animar(false) changes it. The caller passes it to restoreAfterTransfer, which
  // restarts the animation but not the step mode cleared below.
  const bool animaba = estado_.animando;
  estado_.pasoAPaso = false;
  if (estado_.animando) animar(false);
  panelChanged();
  return animaba;
}

void IdeDebugger::setController(uint8_t puerto, uint16_t codigo, bool rs, bool encontrado) {
  estado_.PuertoDepurador = puerto;
  estado_.CodigoDepurador = codigo;
  estado_.rs = rs;
  // When false, panelChanged hides stop, run, step, reset and the EEPROM refresh.
  estado_.botonesVisibles = encontrado;
  // Another controller, or a program just written: what its slots hold is not known.
  estado_.PuntosEnviados.reset();
  panelChanged();
}

void IdeDebugger::restoreAfterTransfer(bool animaba) {
  if (animaba) animar(true);
}

void IdeDebugger::stopAnimation() {
  if (estado_.animando) animar(false);
}

void IdeDebugger::rebuildWatchGrid() {
  QTableWidget* grid = p_.panel.sgDatos();
  // Filling cells emits itemChanged, whose handler would write the shown text back into the model;
  // the flag makes it return early.
  updatingGrid_ = true;
  const std::vector<project::WatchRow>& rows = p_.model.SGDatos;
  grid->setRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    const project::WatchRow& w = rows[r];
    const std::string* fields[] = {&w.tipo,   &w.nombre, &w.descripcion,
                                   &w.bloque, &w.offset, &w.valor};
    for (int c = 0; c < 6; ++c) setCell(grid, static_cast<int>(r), c, fromProject(*fields[c]));
  }
  updatingGrid_ = false;
}

void IdeDebugger::zursChanged() {
  monitor_->CopiarZurs();
  // The watch list of a project just opened comes with it.
  rebuildWatchGrid();
}

void IdeDebugger::setClosing() {
  // Set before anything else, so a tick still in progress stops in afterTick without touching the
  // windows.
  estado_.cerrando = true;
  if (estado_.animando) monitor_->QuitarReg2Click();
  // Stopped last, which also cancels a tick scheduled during the call above.
  timer_.stop();
}

// --- Ticks ---

void IdeDebugger::onTick() {
  // Runs before afterTick, so the values sampled there are those left by this tick.
  monitor_->Timer1Timer();
  afterTick();
}

void IdeDebugger::afterTick() {
  // Tested after the monitor's tick: if the animation ended or closing began during it, nothing is
  // sampled.
  if (!estado_.animando || estado_.cerrando) return;
  refreshWatchValues();
  // One sample serves both the CSV and the history, so the two record the same values.
  const debugger::MuestraWatch muestra = debugger::TomarMuestra(estado_.panel, p_.model);
  if (csv_) csv_->Append(muestra);
  // Recorded even with no trend window, so one opened later also shows earlier samples.
  history_.Anadir(muestra);
  if (trend_ != nullptr && trend_->isVisible()) trend_->refresh();
  if (inlineValues_) showInlineValues();
}

void IdeDebugger::refreshWatchValues() {
  QTableWidget* grid = p_.panel.sgDatos();
  // A different row count means the list itself changed: with 3 grid rows and 4 in the model,
  // updating only the value column would miss a row.
  if (grid->rowCount() != static_cast<int>(p_.model.SGDatos.size())) return rebuildWatchGrid();
  updatingGrid_ = true;
  for (size_t r = 0; r < p_.model.SGDatos.size(); ++r) {
    setCell(grid, static_cast<int>(r), 5, fromProject(p_.model.SGDatos[r].valor));
  }
  updatingGrid_ = false;
}

void IdeDebugger::showInlineValues() {
  EditorForm* active = p_.editors.active();
  std::map<int, QString> texts;
  for (const auto& [linea, texto] : debugger::ValoresEnLineas(p_.listaFinal, p_.model)) {
    // emplace keeps the first text if a line occurs twice.
    texts.emplace(linea, qt(texto));
  }
  // Editors other than the active one get an empty map, which removes values left from when they
  // were active.
  for (EditorForm* form : p_.editors.editors()) {
    InlineValuesOverlay::of(form->editor())
        ->setTexts(form == active ? texts : std::map<int, QString>());
  }
}

void IdeDebugger::clearInlineValues() {
  for (EditorForm* form : p_.editors.editors()) {
    InlineValuesOverlay::of(form->editor())->setTexts({});
  }
}

// --- Editors ---

void IdeDebugger::prepareEditors() {
  for (EditorForm* form : p_.editors.editors()) {
    QsciScintilla* editor = form->editor();
    // This runs on each documentsChanged, so the property marks editors already set up. Connecting
    // one twice would make a margin click toggle the breakpoint twice and so undo it.
    if (editor->property("veltraDebugMarks").toBool()) continue;
    editor->setProperty("veltraDebugMarks", true);
    EditorMarks::configure(editor);
    connect(editor, &QsciScintilla::marginClicked, this,
            [this, editor](int margin, int line, Qt::KeyboardModifiers) {
              // marginClicked counts lines from 0, hence the + 1; clicks in other margins are
              // ignored.
              if (margin == EditorMarks::kMargin) toggleBreakpointAt(editor, line + 1);
            });
    // The table holds line numbers: the colours stay on those numbers while lines move.
    connect(editor, &QsciScintilla::linesChanged, this,
            [this, editor] { EditorMarks::showBreakpoints(editor, estado_.PuntosParada); });
    connect(editor, &QsciScintilla::cursorPositionChanged, this,
            [editor] { EditorMarks::followCaret(editor); });
  }
  // Draws the existing breakpoints in editors that were just configured.
  applyBreakpoints();
}

// The table holds line numbers and no document, so each open editor shows the same lines.
void IdeDebugger::applyBreakpoints() {
  for (EditorForm* form : p_.editors.editors()) {
    EditorMarks::showBreakpoints(form->editor(), estado_.PuntosParada);
  }
}

// --- DebugUi ---

void IdeDebugger::showMessage(std::string_view text) {
  p_.ui.showMessage(text);
}

bool IdeDebugger::confirm(std::string_view question) {
  return p_.ui.confirm(question);
}

void IdeDebugger::processEvents() {
  QCoreApplication::processEvents();
}

void IdeDebugger::IrALinea(int linea) {
  EditorForm* form = p_.editors.active();
  // With no document open, or a line below 1, the caret stays where it is.
  if (form == nullptr || linea < 1) return;
  form->editor()->setCursorPosition(linea - 1, 0);
  form->editor()->ensureLineVisible(linea - 1);
}

void IdeDebugger::PonerMarcaLinea(int linea, int glyph) {
  // The mark goes to whichever editor is active at the time of the call.
  if (EditorForm* form = p_.editors.active()) EditorMarks::setGlyph(form->editor(), linea, glyph);
}

// The line number is not needed: showBreakpoints clears and redraws the whole table in each
// editor.
void IdeDebugger::repaintLine(int) {
  applyBreakpoints();
}

// Copies estado_ to the panel, status bar and grids. It reads the state without changing it, so a
// command can call it after any change.
void IdeDebugger::panelChanged() {
  DebugPanel& panel = p_.panel;
  const debugger::PanelDepuracion& d = estado_.panel;
  {
    // setChecked would emit toggled; the blockers keep this update from looking like a user's
    // action, and the inner scope turns the signals on again.
    const QSignalBlocker a(panel.botonDepurar());
    const QSignalBlocker b(panel.botonPasoAPaso());
    panel.botonDepurar()->setChecked(estado_.animando);
    panel.botonPasoAPaso()->setChecked(estado_.pasoAPaso);
  }
  for (QPushButton* b : {panel.botonStop(), panel.botonRun(), panel.botonPasoAPaso(),
                         panel.botonReset(), panel.refrescaEeprom()}) {
    b->setVisible(estado_.botonesVisibles);
  }
  panel.label4()->setText(qt(d.Label4));
  panel.label4()->setVisible(d.Label4Visible);
  // The order must follow DebugPanel::Valor, because the index is cast to that enum below.
  const std::string* valores[] = {&d.LabelCodigoRegulador, &d.LabelHora, &d.LabelVersBios,
                                  &d.LabelEstadoregulador, &d.LabelPc,   &d.LabelVersionbasic};
  for (int i = 0; i < 6; ++i) {
    panel.valor(static_cast<DebugPanel::Valor>(i))->setText(qt(*valores[i]));
  }
  p_.barraEstado.setText(qt(d.BarraEstado3));
  p_.barraEstado.setStyleSheet(estadoStyle(d.LabelEstadoregulador));
  p_.barraPaso.setText(qt(d.BarraEstado4));

  QTableWidget* zur = panel.sgDebugZur();
  // Set first, so that setCell has rows to write to; rows beyond the new count disappear.
  zur->setRowCount(static_cast<int>(d.SGDebugZur.size()));
  for (size_t r = 0; r < d.SGDebugZur.size(); ++r) {
    for (size_t c = 0; c < d.SGDebugZur[r].size(); ++c) {
      setCell(zur, static_cast<int>(r), static_cast<int>(c), fromProject(d.SGDebugZur[r][c]));
    }
  }
  refreshWatchValues();
  // Emitted last, so listeners find the buttons and grids already updated.
  emit stateChanged();
}

void IdeDebugger::eepromChanged() {
  QTableWidget* grid = p_.panel.sgEeprom();
  const debugger::EepromViewer::Rejilla& rejilla = eeprom_.SGEEprom();
  // Starts at 1 to pass over the viewer's row 0; viewer row r goes to grid row r - 1.
  for (int r = 1; r <= debugger::EepromViewer::kFilas; ++r) {
    for (int c = 0; c < debugger::EepromViewer::kColumnas; ++c) {
      setCell(grid, r - 1, c, qt(rejilla[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    }
  }
  // The viewer supplies the button's text, so it is renewed together with the cells.
  p_.panel.refrescaEeprom()->setText(qt(eeprom_.caption()));
}

void IdeDebugger::setCaption(std::string_view text) {
  p_.window.setWindowTitle(qt(text));
}

void IdeDebugger::scheduleTick(std::chrono::milliseconds after) {
  // Starting a running timer restarts it, so at most one tick is pending and the latest delay
  // counts.
  timer_.start(after);
}

void IdeDebugger::stopTimer() {
  timer_.stop();
}

void IdeDebugger::wait(std::chrono::milliseconds time) {
  // Clicks and ticks are still handled during the wait, so estado_ may have changed when it
  // returns.
  waitWithEvents(time);
}

std::optional<std::string> IdeDebugger::inputBox(std::string_view title, std::string_view prompt,
                                                 std::string_view initial) {
  // The prompt is a variable's name, single-byte text from the project.
  const std::optional<QString> text =
      askText(qt(title), qt(util::decodeFileText(prompt)), qt(initial));
  // A cancel gives nullopt, while an accepted empty box gives an empty string.
  if (!text) return std::nullopt;
  return text->toStdString();
}

}  // namespace veltra::shell
