// The main window's controller side: the communications window behind "Transferir" (F10),
// the debug panel (F12) with its debugger, and the "Debugger" menu.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>

#include "shell/comunicaciones_window.h"
#include "shell/debug_panel.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/ide_debugger.h"
#include "shell/main_window.h"
#include "util/ini_file.h"

namespace veltra::shell {

// Joins the window to the controller: the transfer dialog, the debug panel and the debugger, with
// the actions and menu that reach them. buildController needs the status panels, editors,
// splitter, compiler and debug actions to exist already, because the debugger is handed several of
// them and updateDebugCommands looks the actions up by name. Until it has run debugger_ is null,
// so handlers that can run earlier test it. During a transfer control passes from the debugger to
// the dialog and back, and the chosen port and code go to the debugger, the project and the
// project's file.
void MainWindow::buildController() {
  comunicaciones_ =
      new TFComunicaciones(utiles_, *calls_.bus, calls_.versionDll, paths_.helpPage("Transferir"),
                           ownUi_ ? nullptr : ui_, this);
  // A replacement for this hook must also return only once the choice is made, because
  // IrAComunicaciones reads the chosen controller straight after it.
  runComunicaciones = [](TFComunicaciones& window) { window.exec(); };
  const link::Comunicaciones& com = comunicaciones_->com();
  // Saving a project before any transfer keeps the code and link the settings name.
  project_.CodigoDepurador = com.CodigoRegulador;
  project_.TipoComms = com.esRS() ? "RS" : "Q5";

  debugPanel_ = new DebugPanel;
  debugPanel_->showAddressColumns(mostrarColumnas_);
  // Hidden before it joins the splitter, so the splitter does not show it; addWidget then makes
  // the splitter its parent and owner.
  debugPanel_->hide();
  outerSplitter_->addWidget(debugPanel_);
  outerSplitter_->setStretchFactor(2, 0);

  debugger_ = std::make_unique<IdeDebugger>(IdeDebugger::Partes{
      project_, *comunicaciones_, *calls_.debug, *ui_, *editors_, *debugPanel_, *statusPanels_[3],
      *statusPanels_[4], *this, compiler_->resultado().ListaFinal});
  connect(debugger_.get(), &IdeDebugger::stateChanged, this, &MainWindow::updateDebugCommands);
  connect(debugger_.get(), &IdeDebugger::watchListEdited, this, &MainWindow::watchListChanged);
  // Edits made in the debugger and elsewhere in the window meet in watchListChanged, which
  // rebuilds the grid. If rebuildWatchGrid emitted watchListEdited itself, the two signals would
  // loop.
  connect(this, &MainWindow::watchListChanged, debugger_.get(), &IdeDebugger::rebuildWatchGrid);
  connect(editors_, &EditorList::documentsChanged, this, &MainWindow::updateDebugCommands);
  updateDebugCommands();
}

void MainWindow::buildDebugActions() {
  // Wraps a debugger method as an action handler. The debugger is looked up when the action fires,
  // so the actions can be built before it exists.
  auto debug = [this](void (IdeDebugger::*command)()) {
    return [this, command] {
      if (debugger_) (debugger_.get()->*command)();
    };
  };
  addCommand("Transferir", "Transferir", QKeySequence(Qt::Key_F10), [this] {
    IrAComunicaciones();
  })->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  action("Transferir")->setIconText(QStringLiteral("Transferir al regulador"));
  addCommand("VerDepuracion", "Ver/Ocultar pantalla depuración", QKeySequence(Qt::Key_F12),
             [this] { toggleDebugPanel(); });
  // The new state comes from the debugger, not from the check mark that Qt has already flipped by
  // the time the handler runs; updateDebugCommands sets the mark back to the real state.
  addCommand("DebuggerAnimar", "Animar", {}, [this] {
    if (debugger_) debugger_->animar(!debugger_->estado().animando);
  })->setCheckable(true);
  addCommand("DebuggerStop", "Stop", {}, debug(&IdeDebugger::stop));
  addCommand("DebuggerRun", "Run", {}, debug(&IdeDebugger::run));
  addCommand("DebuggerPasoAPaso", "Paso A Paso", {}, debug(&IdeDebugger::pasoAPasoMenu));
  addCommand("DebuggerReset", "Reset", {}, debug(&IdeDebugger::reset));
  addCommand("TglBreakPoint", "Marcar/Desmarcar Punto de Parada", QKeySequence(Qt::Key_F5),
             debug(&IdeDebugger::toggleBreakpoint));
  addCommand("DebuggerSiguienteInst", "Siguiente Instruccion", QKeySequence(Qt::Key_F6),
             debug(&IdeDebugger::siguienteInstruccion));
  addCommand("ValoresEnCodigo", "Valores en el código", {}, [this] {
    if (debugger_) debugger_->setInlineValues(action("ValoresEnCodigo")->isChecked());
  });
  action("ValoresEnCodigo")->setCheckable(true);
  // setChecked emits toggled but not triggered, so this sets the initial mark without calling the
  // debugger.
  action("ValoresEnCodigo")->setChecked(true);
  addCommand("Tendencia", "Gráfica de tendencia", {}, debug(&IdeDebugger::showTrend));
  addCommand("InformacionRegulador", "Información Regulador (Memoria Regulador)", {},
             debug(&IdeDebugger::informacionRegulador));
}

void MainWindow::buildDebugMenu(QMenuBar* bar) {
  QMenu* menu = bar->addMenu(QStringLiteral("&Debugger"));
  for (const char* name :
       {"VerDepuracion", "", "DebuggerAnimar", "DebuggerStop", "DebuggerRun", "DebuggerPasoAPaso",
        "DebuggerReset", "", "TglBreakPoint", "DebuggerSiguienteInst", "", "ValoresEnCodigo",
        "Tendencia", "InformacionRegulador"}) {
    if (*name == '\0')
      menu->addSeparator();
    else
      menu->addAction(action(QString::fromUtf8(name)));
  }
}

void MainWindow::updateDebugCommands() {
  if (!debugger_) return;
  const debugger::EstadoDepurador& estado = debugger_->estado();
  // The commands act only while their buttons are shown, after a controller was found.
  for (const char* name : {"DebuggerStop", "DebuggerRun", "DebuggerPasoAPaso", "DebuggerReset"}) {
    action(QString::fromUtf8(name))->setEnabled(estado.botonesVisibles);
  }
  // Stepping needs both visible buttons and step mode; with the buttons shown but pasoAPaso false,
  // F6 stays disabled.
  action("DebuggerSiguienteInst")->setEnabled(estado.botonesVisibles && estado.pasoAPaso);
  action("TglBreakPoint")->setEnabled(editors_->active() != nullptr);
  action("DebuggerAnimar")->setChecked(estado.animando);
}

void MainWindow::toggleDebugPanel() {
  // isHidden reports the panel's own flag, not whether the main window is on screen, so the toggle
  // also works before the window is shown.
  debugPanel_->setVisible(debugPanel_->isHidden());
  if (debugPanel_->isVisible() && outerSplitter_->sizes().value(2) < debugPanel_->minimumWidth()) {
    QList<int> sizes = outerSplitter_->sizes();
    // The panel gets at least 560 pixels, taken from the middle pane, which keeps at least 200.
    // With a size hint of 400, a middle pane of 900 shrinks to 340, while one of 700 stops at 200
    // instead of 140.
    const int panel = std::max(debugPanel_->sizeHint().width(), 560);
    sizes[1] = std::max(200, sizes[1] - panel);
    sizes[2] = panel;
    outerSplitter_->setSizes(sizes);
  }
}

void MainWindow::IrAComunicaciones() {
  // A second F10 while the window is up (or the transfer runs) does nothing.
  if (transfiriendo_) return;
  transfiriendo_ = true;
  // The destructor clears the flag on every way out, exceptions included; otherwise F10 would stay
  // dead after an early exit.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{transfiriendo_};

  // Unsaved text in an open editor counts as a change to the project, so the single question below
  // covers both.
  for (EditorForm* form : editors_->editors()) {
    if (form->isModified()) project_.ProyectoModificado = true;
  }
  if (project_.ProyectoModificado && ui_->confirm("El proyecto se ha modificado. ¿ Guardar ?")) {
    GuardarComoClick();
  }
  // Remembers whether animation was running, so that restoreAfterTransfer can bring it back once
  // the new controller is set.
  const bool animaba = debugger_->releaseForTransfer();
  runComunicaciones(*comunicaciones_);

  // The chosen controller goes to the debugger before animation resumes, so that its reads
  // are registered on the port and code just chosen.
  const link::Comunicaciones& com = comunicaciones_->com();
  const link::Comunicaciones::Depurador d = comunicaciones_->depurador();
  debugger_->setController(d.PuertoDepurador, d.CodigoDepurador, com.esRS(),
                           !com.ListaCodigos.empty());
  project_.PuertoDepurador = d.PuertoDepurador;
  project_.CodigoDepurador = d.CodigoDepurador;
  project_.TipoComms = com.esRS() ? "RS" : "Q5";
  debugger_->restoreAfterTransfer(animaba);
  // A project without a file name has nowhere to keep the choice, so it stays in memory only.
  if (!util::trimBlanks(project_.FicheroProyecto).empty()) {
    // One failure message is enough: the second key is not tried after the first failed.
    if (utiles_.EscribirIni(project_.FicheroProyecto, "CONFIG", "Codigo",
                            std::to_string(d.CodigoDepurador))) {
      utiles_.EscribirIni(project_.FicheroProyecto, "CONFIG", "Comms",
                          std::to_string(d.PuertoDepurador));
    }
  }
}

void MainWindow::stopAnimation() {
  if (debugger_) debugger_->stopAnimation();
}

void MainWindow::rebuildZurStatus() {
  if (!debugger_) return;
  debugger_->zursChanged();
  // A project opened brings its controller code, for the window and the debugger alike.
  if (comunicaciones_->com().CodigoRegulador != project_.CodigoDepurador) {
    comunicaciones_->setCodigo(project_.CodigoDepurador);
    debugger_->estado().CodigoDepurador = project_.CodigoDepurador;
  }
}

}  // namespace veltra::shell
