#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>

#pragma push_macro("slots")
#undef slots
#include "project/declaration_grids.h"
#pragma pop_macro("slots")
#include "util/user_interface.h"

class QDialog;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace veltra::shell {

class DeclarationTable;
class TFDefZur;
class TFHorario;

// TFVars, "Panel de E/S": the project's ZUR units and points, variables, timers and
// schedules as grids over the one project model, with the unit and schedule dialogs and
// the "Incluir en Debug" marks that feed the watch list.
class TFVars : public QWidget {
  Q_OBJECT

 public:
  // Pages of the panel, as the "Configurar" menu selects them.
  enum Pagina { kZurs = 0, kVariables = 1, kTemporizadores = 2, kHorarios = 3 };

  TFVars(project::ProjectModel& model, util::UserInterface& ui, QWidget* parent = nullptr);

  QTableView* grid(project::Rejilla rejilla) const { return grids_.at(rejilla); }
  DeclarationTable* table(project::Rejilla rejilla) const { return tables_.at(rejilla); }
  QTabWidget* pages() const { return pages_; }
  QTabWidget* typeTabs() const { return typeTabs_; }
  QLabel* statusPanel(int index) const { return status_.at(static_cast<size_t>(index)); }
  QPushButton* salirButton() const { return salir_; }
  TFDefZur* zurDialog() const { return zurDialog_; }
  TFHorario* scheduleDialog() const { return scheduleDialog_; }

  // Shows the panel on top, first selecting a page when one is given.
  void mostrar(std::optional<int> pagina);
  // Every grid shows the model again (a project was created or opened).
  void refrescar();
  // Every watch mark cleared and the watch list emptied.
  void LimpiaDebug();
  // Column visibility set on each activation of the main window: the text mark column
  // hidden, "Bloque" and "Offset" of the variables 45 wide or hidden, never shown for the
  // ZUR points.
  void MostrarColumnas(bool mostrar);

  // Runs a modal dialog; tests drive it instead.
  std::function<int(QDialog&)> runDialog;

  // Double-click actions on a unit row and a schedule row.
  void editarZur(int row);
  void editarHorario(int row);

 signals:
  void watchListChanged();
  void zurUnitsChanged();
  // Hidden by "Salir", Esc or closing: the search list is rebuilt.
  void hidden();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QTableView* makeGrid(project::Rejilla rejilla, bool fixedFont);
  void setWidths(project::Rejilla rejilla, const std::vector<int>& widths);
  void cellClicked(project::Rejilla rejilla, const QModelIndex& index);
  void actualizarEstado(bool creando = false);

  project::ProjectModel& model_;
  util::UserInterface& ui_;
  std::map<project::Rejilla, QTableView*> grids_;
  std::map<project::Rejilla, DeclarationTable*> tables_;
  QTabWidget* pages_ = nullptr;
  QTabWidget* typeTabs_ = nullptr;
  std::array<QLabel*, 2> status_{};
  QPushButton* salir_ = nullptr;
  TFDefZur* zurDialog_ = nullptr;
  TFHorario* scheduleDialog_ = nullptr;
};

}  // namespace veltra::shell
