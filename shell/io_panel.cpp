/*
 * Builds a tool window of grids that show and edit one ProjectModel. makeGrid pairs each Rejilla
 * with a DeclarationTable and a view and records both in maps, which the other methods look up, so
 * the grids must exist before anything sets widths or refreshes rows. Clicks and keys arrive in
 * cellClicked and eventFilter, which toggle debug marks or open the unit and schedule dialogs. An
 * accepted dialog writes to the model, sets ProyectoModificado and refreshes its row. Signals
 * report changed watch marks, changed units and the panel being hidden.
 */
#include "shell/io_panel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "shell/control_state.h"
#include "shell/declaration_table.h"
#include "shell/schedule_dialog.h"
#include "shell/zur_dialog.h"

#pragma push_macro("slots")
#undef slots
#include "project/name_rules.h"
#include "project/schedule_edit.h"
#include "project/zur_config.h"
#pragma pop_macro("slots")

namespace veltra::shell {

using project::Rejilla;

namespace {

constexpr int kRowHeight = 18;
// The order is shared with kTipoTabs and kTipoHints, which are read by the same index: position 2
// is SGInteger, "Integer" and the Integer hint. A type added or moved here must be added or moved
// in both of them.
constexpr Rejilla kTipos[] = {Rejilla::SGChar, Rejilla::SGByte, Rejilla::SGInteger, Rejilla::SGLong,
                              Rejilla::SGFloat};
const char* const kTipoTabs[] = {"Char", "Byte", "Integer", "Long", "Float"};
const char* const kTipoHints[] = {
    "Almacena un valor entre -128 y +127. USE SIEMPRE EL TIPO DE VARIABLE MÁS PEQUEÑO POSIBLE.",
    "Almacena un valor entre 0 y +255. USE SIEMPRE EL TIPO DE VARIABLE MÁS PEQUEÑO POSIBLE.",
    "Almacena un valor entre -32767 y +32768. USE SIEMPRE EL TIPO DE VARIABLE MÁS PEQUEÑO "
    "POSIBLE.",
    "Almacena un valor entre -2147483647 y + 2147483648.  USE SIEMPRE EL TIPO DE VARIABLE MÁS "
    "PEQUEÑO POSIBLE.",
    "Almacena un valor con decimales. USE SIEMPRE EL TIPO DE VARIABLE MÁS PEQUEÑO POSIBLE.",
};
const char* const kZursHint =
    "Use la rejilla superior para la definición de ZURS(doble click) y la inferior para la "
    "definición de puntos";
const char* const kZursHintAlCrear =
    "Use la rejilla superior para la definición de ZURs (doble click) y la inferior para la "
    "definición de puntos";

// The timer count: up to five digits.
class CountDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The pattern accepts an empty text and "12345" but refuses a sixth digit while typing. The
  // validator is a child of the line edit, so it goes away with each editor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), line));
    }
    return editor;
  }
};

// Tells keys that would change a cell from keys that only move. Backspace and Delete are tested by
// code because their text is not printable; arrow keys carry no text and give false.
bool isTextKey(const QKeyEvent* key) {
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
  const QString text = key->text();
  return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TFVars::TFVars(project::ProjectModel& model, util::UserInterface& ui, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model), ui_(ui) {
  setObjectName(QStringLiteral("FVars"));
  setWindowTitle(QStringLiteral("      Panel de E/S"));
  runDialog = [](QDialog& dialog) { return dialog.exec(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  auto* titleBar = new QHBoxLayout;
  salir_ = new QPushButton(QStringLiteral("Salir"));
  salir_->setObjectName(QStringLiteral("BtnSalir"));
  QFont bold = salir_->font();
  bold.setBold(true);
  salir_->setFont(bold);
  salir_->setFocusPolicy(Qt::NoFocus);
  connect(salir_, &QPushButton::clicked, this, &QWidget::hide);
  titleBar->addWidget(salir_);
  titleBar->addStretch();
  layout->addLayout(titleBar);

  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("PageControl1"));
  auto* zurs = new QSplitter(Qt::Vertical);
  zurs->setObjectName(QStringLiteral("SplitterZurs"));
  zurs->addWidget(makeGrid(Rejilla::SGZurs, false));
  zurs->addWidget(makeGrid(Rejilla::SGPtosZur, false));
  zurs->setStretchFactor(1, 1);
  // Tabs must be added in the order of the Pagina enum, since mostrar selects a page by that
  // number and actualizarEstado switches on it.
  pages_->addTab(zurs, QStringLiteral("Lista Zurs"));

  typeTabs_ = new QTabWidget;
  typeTabs_->setObjectName(QStringLiteral("PageControl2"));
  for (size_t i = 0; i < std::size(kTipos); ++i)
    typeTabs_->addTab(makeGrid(kTipos[i], true), QString::fromUtf8(kTipoTabs[i]));
  pages_->addTab(typeTabs_, QStringLiteral("Variables"));
  pages_->addTab(makeGrid(Rejilla::SGTemporizadores, true), QStringLiteral("Temporizadores"));
  pages_->addTab(makeGrid(Rejilla::SGHorarios, true), QStringLiteral("Horarios"));
  layout->addWidget(pages_, 1);

  auto* statusBar = new QFrame;
  statusBar->setObjectName(QStringLiteral("StatusBar1"));
  statusBar->setAutoFillBackground(true);
  QPalette yellow = statusBar->palette();
  yellow.setColor(QPalette::Window, Qt::yellow);
  yellow.setColor(QPalette::WindowText, Qt::black);
  statusBar->setPalette(yellow);
  auto* statusLayout = new QHBoxLayout(statusBar);
  statusLayout->setContentsMargins(4, 2, 4, 2);
  for (size_t i = 0; i < status_.size(); ++i) {
    status_[i] = new QLabel;
    status_[i]->setFrameShape(QFrame::StyledPanel);
    status_[i]->setMinimumWidth(i == 0 ? 90 : 0);
    status_[i]->setWordWrap(i == 1);
    statusLayout->addWidget(status_[i], i == 0 ? 0 : 1);
  }
  layout->addWidget(statusBar);

  // Needs every grid made above: grid() uses map::at, which throws for a missing key.
  setWidths(Rejilla::SGZurs, {0, 50, 130, 130, 130, 130, 130});
  setWidths(Rejilla::SGPtosZur, {90, 180, 330, 45, 45, 0, 110});
  for (Rejilla tipo : kTipos) setWidths(tipo, {55, 180, 330, 45, 45, 0, 110});
  setWidths(Rejilla::SGTemporizadores, {55, 180, 330, 170});
  setWidths(Rejilla::SGHorarios, {55, 180, 80, 80, 80, 80, -1, 80});
  MostrarColumnas(false);
  // The unit grid's texts are long: "Tipo" is as wide as the longest quick configuration,
  // each module column as the longest module type.
  QTableView* units = grid(Rejilla::SGZurs);
  // The items are string views, so the length is passed along instead of relying on a terminator.
  // The 12 pixels are a margin: a longest text of 150 asks for 162, which replaces a column width
  // of 130, while one of 100 asks for 112 and leaves it alone.
  const auto widest = [units](const auto& items) {
    int width = 0;
    for (std::string_view item : items)
      width = std::max(width, units->fontMetrics().horizontalAdvance(QString::fromUtf8(
                                  item.data(), static_cast<qsizetype>(item.size()))));
    return width + 12;
  };
  units->setColumnWidth(2, std::max(units->columnWidth(2), widest(project::kConfiguracionesZur)));
  for (int col = 3; col <= 6; ++col)
    units->setColumnWidth(col, std::max(units->columnWidth(col), widest(project::kTiposModulo)));
  units->setMinimumHeight(kRowHeight * 6);

  // Its place and column widths survive the run (the main window restores them).
  auto* state = new TSvgEditIni(this);
  state->SauveListBox = true;
  state->SauveStringGridColumnas = true;
  state->SauveFormPosition = true;

  zurDialog_ = new TFDefZur(ui_, this);
  scheduleDialog_ = new TFHorario(this);

  // Connected only now because adding the first tab to an empty QTabWidget already emits
  // currentChanged, and actualizarEstado would then clear status labels that are still null.
  connect(pages_, &QTabWidget::currentChanged, this, [this] { actualizarEstado(); });
  connect(typeTabs_, &QTabWidget::currentChanged, this, [this] { actualizarEstado(); });
  actualizarEstado(true);
  resize(1140, 580);
}

// Makes the model and view of one grid and registers them. The panel owns the table; the view gets
// its parent when the caller puts it into a tab or splitter.
QTableView* TFVars::makeGrid(Rejilla rejilla, bool fixedFont) {
  auto* table = new DeclarationTable(model_, rejilla, this);
  auto* view = new QTableView;
  view->setObjectName(
      QString::fromUtf8(project::nombreRejilla(rejilla).data(),
                        static_cast<qsizetype>(project::nombreRejilla(rejilla).size())));
  view->setModel(table);
  if (fixedFont) {
    // Fixedsys where the system has it, else the system's fixed-pitch font.
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font(QStringLiteral("Fixedsys"));
    font.setFamilies({QStringLiteral("Fixedsys"), system.family(), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(system.pointSizeF());
    view->setFont(font);
  }
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(kRowHeight);
  view->verticalHeader()->setMinimumSectionSize(kRowHeight);
  view->horizontalHeader()->setHighlightSections(false);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(rejilla == Rejilla::SGZurs ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
  // With AnyKeyPressed a plain key starts editing, which is why eventFilter has to see the keys
  // before the view does.
  view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
  view->setWordWrap(false);
  // The view does not take ownership of a column delegate, so the delegate is made its child.
  if (rejilla == Rejilla::SGTemporizadores)
    view->setItemDelegateForColumn(project::kColConteo, new CountDelegate(view));
  view->installEventFilter(this);
  connect(view, &QTableView::clicked, this,
          [this, rejilla](const QModelIndex& index) { cellClicked(rejilla, index); });
  connect(view, &QTableView::doubleClicked, this, [this, rejilla](const QModelIndex& index) {
    if (rejilla == Rejilla::SGZurs) editarZur(index.row());
    if (rejilla == Rejilla::SGHorarios) editarHorario(index.row());
  });
  grids_[rejilla] = view;
  tables_[rejilla] = table;
  return view;
}

// Gives each listed column the wider of its wanted width and its header text plus 16: a wanted 55
// under a header 60 pixels wide becomes 76. Zero or a negative width hides the column, which keeps
// its place in the list so that later entries still match. The list must not be longer than the
// grid's headers.
void TFVars::setWidths(Rejilla rejilla, const std::vector<int>& widths) {
  QTableView* view = grid(rejilla);
  const QFontMetrics header = view->horizontalHeader()->fontMetrics();
  const auto& headers = project::cabeceras(rejilla);
  for (size_t col = 0; col < widths.size(); ++col) {
    const int c = static_cast<int>(col);
    if (widths[col] <= 0) {
      view->setColumnHidden(c, true);
      continue;
    }
    const QString text =
        QString::fromUtf8(headers[col].data(), static_cast<qsizetype>(headers[col].size()));
    view->setColumnWidth(c, std::max(widths[col], header.horizontalAdvance(text) + 16));
  }
}

// When the two columns are shown, the width is set to 45 again, replacing any wider one that
// setWidths chose to fit the header.
void TFVars::MostrarColumnas(bool mostrar) {
  for (Rejilla tipo : kTipos) {
    QTableView* view = grid(tipo);
    view->setColumnHidden(project::kColMarcaTexto, true);
    for (int col : {project::kColBloque, project::kColOffset}) {
      view->setColumnHidden(col, !mostrar);
      if (mostrar) view->setColumnWidth(col, 45);
    }
  }
  // These stay hidden whatever the argument says, overriding the widths that the constructor gave
  // them.
  QTableView* points = grid(Rejilla::SGPtosZur);
  for (int col : {project::kColBloque, project::kColOffset, project::kColMarcaTexto})
    points->setColumnHidden(col, true);
}

void TFVars::mostrar(std::optional<int> pagina) {
  if (pagina) pages_->setCurrentIndex(*pagina);
  placeOverParent(this);
  show();
  raise();
  activateWindow();
  // Called directly because choosing the page that is already current emits no currentChanged, and
  // the hint from construction would stay.
  actualizarEstado();
}

void TFVars::refrescar() {
  for (auto& [rejilla, table] : tables_) table->refresh();
}

// The model is cleared before the grids read it again, and listeners are told last, when model and
// grids agree.
void TFVars::LimpiaDebug() {
  model_.limpiaDebug();
  refrescar();
  emit watchListChanged();
}

void TFVars::cellClicked(Rejilla rejilla, const QModelIndex& index) {
  if (!index.isValid()) return;
  const int row = index.row();
  if (rejilla == Rejilla::SGZurs) {
    QTableView* points = grid(Rejilla::SGPtosZur);
    // Each unit owns eight consecutive point rows, so unit row 3 jumps to point row 24. Below, the
    // division goes the other way: point row 27 selects unit 3. Neither selection emits clicked,
    // so the two grids do not call each other in a loop.
    const QModelIndex first = points->model()->index(8 * row, project::kColNombre);
    points->setCurrentIndex(first);
    points->scrollTo(first, QAbstractItemView::PositionAtTop);
    return;
  }
  if (rejilla == Rejilla::SGPtosZur) grid(Rejilla::SGZurs)->selectRow(row / 8);
  const int col = index.column();
  // From here on only a click on one of the two mark columns counts, in a grid that has marks. If
  // the toggle is refused, nothing is refreshed or announced.
  if (!project::tieneMarcaDebug(rejilla) ||
      (col != project::kColMarcaTexto && col != project::kColMarcaDebug))
    return;
  if (!project::alternarMarcaDebug(model_, rejilla, static_cast<size_t>(row))) return;
  table(rejilla)->refreshRow(row);
  // Moves off the mark column after a toggle, so the current cell is the row's name.
  grid(rejilla)->setCurrentIndex(table(rejilla)->index(row, project::kColNombre));
  emit watchListChanged();
}

void TFVars::editarZur(int row) {
  if (row < 0 || static_cast<size_t>(row) >= model_.SGZurs.size()) return;
  // This reference is held while the modal dialog runs, so SGZurs must not be resized or replaced
  // until it closes. Cancelling returns before aplicarZur and the modified flag.
  project::ZurUnit& zur = model_.SGZurs[static_cast<size_t>(row)];
  zurDialog_->preset(zur, static_cast<size_t>(row));
  if (runDialog(*zurDialog_) != QDialog::Accepted) return;
  project::aplicarZur(zur, zurDialog_->tipo(), zurDialog_->modulosElegidos(),
                      zurDialog_->codigoTexto());
  model_.ProyectoModificado = true;
  table(Rejilla::SGZurs)->refreshRow(row);
  emit zurUnitsChanged();
}

void TFVars::editarHorario(int row) {
  if (row < 0 || static_cast<size_t>(row) >= model_.SGHorarios.size()) return;
  const size_t slot = static_cast<size_t>(row);
  project::Horario& horario = model_.SGHorarios[slot];
  scheduleDialog_->preset(project::leerHorario(horario));
  if (runDialog(*scheduleDialog_) != QDialog::Accepted) return;
  // An accepted dialog can also mean deletion, so borrado is asked before the data is read.
  if (scheduleDialog_->borrado()) {
    project::borrarHorario(horario);
  } else {
    project::DatosHorario datos = scheduleDialog_->datos();
    datos.nombre = project::textoAlmacenable(datos.nombre);
    project::guardarHorario(horario, datos);
  }
  // Receives only the grid and slot, so it works on the name in the model and has to follow the
  // save or deletion above.
  project::validarNombre(model_, Rejilla::SGHorarios, slot);
  model_.ProyectoModificado = true;
  table(Rejilla::SGHorarios)->refreshRow(row);
  grid(Rejilla::SGHorarios)->setColumnHidden(project::kColMascara, true);
}

// Returning true swallows the key, so the view neither edits nor moves. A break leaves the key to
// the view, as happens when there is no current cell or the grid has no debug marks.
bool TFVars::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  for (const auto& [rejilla, view] : grids_) {
    if (view != watched) continue;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid()) break;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && rejilla == Rejilla::SGZurs) {
      editarZur(current.row());
      return true;
    }
    if (enter && rejilla == Rejilla::SGHorarios) {
      editarHorario(current.row());
      return true;
    }
    if (!project::tieneMarcaDebug(rejilla)) break;
    const int col = current.column();
    // Tested before the marked-row check below: Space is printable, so in the other order a marked
    // row could not be unmarked from the keyboard.
    if (key->key() == Qt::Key_Space &&
        (col == project::kColMarcaTexto || col == project::kColMarcaDebug)) {
      cellClicked(rejilla, current);
      return true;
    }
    // A marked row refuses keys that would change its text, while arrows and other keys without
    // printable text still reach the view.
    if (project::marcada(model_, rejilla, static_cast<size_t>(current.row())) && isTextKey(key)) {
      ui_.showMessage("Desmarque la casilla Debug para modificar");
      return true;
    }
    break;
  }
  return QWidget::eventFilter(watched, event);
}

void TFVars::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFVars::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Spontaneous hides come from the window system, such as minimising, and are not reported;
  // hide() and closing are.
  if (!event->spontaneous()) emit hidden();
}

void TFVars::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange also arrives when the window loses activation, hence the second test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) actualizarEstado();
}

void TFVars::actualizarEstado(bool creando) {
  // Clearing comes first so that timers and schedules, which have no hint, show empty panels
  // instead of the previous page's text.
  for (QLabel* panel : status_) panel->clear();
  switch (pages_->currentIndex()) {
    case kZurs:
      status_[0]->setText(QStringLiteral("Lista Zurs"));
      status_[1]->setText(QString::fromUtf8(creando ? kZursHintAlCrear : kZursHint));
      break;
    case kVariables: {
      const int tipo = typeTabs_->currentIndex();
      // The index is -1 when no tab is current, and the upper bound keeps an extra tab from
      // reading past the hints.
      if (tipo < 0 || tipo >= static_cast<int>(std::size(kTipoHints))) break;
      status_[0]->setText(typeTabs_->tabText(tipo));
      status_[1]->setText(QString::fromUtf8(kTipoHints[tipo]));
      break;
    }
    default:
      break;
  }
}

}  // namespace veltra::shell
