#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

// The project's tables have a member named "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include "debugger/debug_calls.h"
#include "debugger/debug_state.h"
#include "debugger/debug_ui.h"
#include "debugger/eeprom_viewer.h"
#include "debugger/execution_control.h"
#include "debugger/monitor.h"
#include "debugger/trend_history.h"
#include "debugger/watch_csv.h"
#include "debugger/watch_list.h"
#include "project/project_model.h"
#pragma pop_macro("slots")

class QLabel;
class QsciScintilla;

namespace veltra::shell {

class DebugPanel;
class EditorForm;
class EditorList;
class TFComunicaciones;
class TFTendencia;

// The IDE's debugger: the monitor, execution control, watch list and EEPROM viewer on the
// controller the communications window chose, shown in the debug panel, the status bar and
// the editors. It implements the engines' DebugUi over those windows and forwards the
// panel's buttons to the engines; it holds no protocol or debugger logic of its own.
class IdeDebugger : public QObject, public debugger::DebugUi {
  Q_OBJECT

 public:
  struct Partes {
    project::ProjectModel& model;
    TFComunicaciones& comunicaciones;
    debugger::DebugCalls& calls;
    util::UserInterface& ui;  // messages and questions
    EditorList& editors;
    DebugPanel& panel;
    QLabel& barraEstado;  // status-bar panel 3: the controller's state
    QLabel& barraPaso;    // status-bar panel 4: step mode, F6 target
    QWidget& window;      // caption and parent of the dialogs
    const std::vector<compiler::TCodigoFinal>& listaFinal;
  };
  explicit IdeDebugger(Partes partes);
  ~IdeDebugger() override;

  debugger::EstadoDepurador& estado() { return estado_; }
  debugger::Monitor& monitor() { return *monitor_; }
  debugger::ExecutionControl& control() { return control_; }
  debugger::EepromViewer& eeprom() { return eeprom_; }
  const debugger::TrendHistory& history() const { return history_; }
  QTimer& timer() { return timer_; }
  // The trend window; null until first shown.
  TFTendencia* trendWindow() const;
  bool csvActivo() const { return csv_ != nullptr; }

  // The panel's buttons and the "Debugger" menu.
  void animar(bool pulsado);
  void stop();
  void run();
  void reset();
  void pasoAPasoBoton(bool abajo);  // the button changed its state
  void pasoAPasoMenu();             // acts on the state the button has
  void toggleBreakpoint();          // F5 on the active editor's caret line
  void toggleBreakpointAt(QsciScintilla* editor, int linea);
  void siguienteInstruccion();
  void modificarValor();
  void quitarDeLaLista();
  void refrescarEeprom();
  void informacionRegulador();
  void setRegistrarCsv(bool activo);
  void showTrend();
  void setInlineValues(bool activo);
  bool inlineValues() const { return inlineValues_; }

  // The main window's side.
  // "Transferir" opening: releases "Animar" and "Paso a Paso"; true when it was animating.
  bool releaseForTransfer();
  // The communications window closed: its controller becomes the debugger's.
  void setController(uint8_t puerto, uint16_t codigo, bool rs, bool encontrado);
  void restoreAfterTransfer(bool animaba);
  void stopAnimation();
  void rebuildWatchGrid();
  void zursChanged();
  void setClosing();

  // Test hooks for the dialogs: the input box and the CSV file to log into.
  std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                       const QString& initial)>
      askText;
  std::function<std::optional<QString>()> askCsvFile;

  // DebugUi
  void showMessage(std::string_view text) override;
  bool confirm(std::string_view question) override;
  void processEvents() override;
  void IrALinea(int linea) override;
  void PonerMarcaLinea(int linea, int glyph) override;
  void repaintLine(int linea) override;
  void panelChanged() override;
  void eepromChanged() override;
  void setCaption(std::string_view text) override;
  void scheduleTick(std::chrono::milliseconds after) override;
  void stopTimer() override;
  void wait(std::chrono::milliseconds time) override;
  std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                      std::string_view initial) override;

 signals:
  // Buttons, animation or step mode changed: the menu items follow.
  void stateChanged();
  // "Quitar de la lista" removed a watched variable.
  void watchListEdited();

 private:
  void onTick();
  void afterTick();
  void refreshWatchValues();
  void showInlineValues();
  void clearInlineValues();
  void applyBreakpoints();
  void prepareEditors();
  size_t currentWatchRow() const;

  Partes p_;
  debugger::EstadoDepurador estado_;
  debugger::ExecutionControl control_;
  std::unique_ptr<debugger::Monitor> monitor_;
  debugger::WatchList watch_;
  debugger::EepromViewer eeprom_;
  debugger::TrendHistory history_;
  std::unique_ptr<debugger::WatchCsv> csv_;
  QPointer<TFTendencia> trend_;
  QTimer timer_;
  bool inlineValues_ = true;
  bool updatingGrid_ = false;
  bool refrescandoEeprom_ = false;
};

}  // namespace veltra::shell
