/*
 * Builds the widgets of the debug panel: a bar of buttons and a label above a tab widget whose
 * four pages come from the build functions. The constructor calls each build function once, and
 * these fill the member pointers that the accessors hand out, so a new page must be built there
 * before anyone asks for its controls. Apart from opening the context menu of the watch grid,
 * nothing here reacts to the user. Button clicks and the two menu actions are left for the owner
 * to connect through the accessors. After construction, the remaining functions only adjust column
 * widths and visibility.
 */
#include "shell/debug_panel.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace veltra::shell {

namespace {

// The button has no parent yet; the layout it is added to gives it one, and with it an owner.
// Tab-only focus means that a mouse click does not take the keyboard focus away from the control
// in use, while Tab still reaches the button.
QPushButton* button(const QString& name, const QString& caption, bool checkable = false) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setCheckable(checkable);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// Returns a grid with no rows and one column per header, again without a parent until a layout or
// tab takes it.
QTableWidget* grid(const QString& name, const QStringList& headers) {
  auto* g = new QTableWidget(0, static_cast<int>(headers.size()));
  g->setObjectName(name);
  g->setHorizontalHeaderLabels(headers);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(16);
  g->verticalHeader()->setMinimumSectionSize(14);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  return g;
}

}  // namespace

DebugPanel::DebugPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel3"));
  setMinimumWidth(300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* panel4 = new QWidget;
  panel4->setObjectName(QStringLiteral("Panel4"));
  auto* barra = new QVBoxLayout(panel4);
  barra->setContentsMargins(0, 0, 0, 0);
  auto* botones = new QHBoxLayout;
  botonDepurar_ = button(QStringLiteral("BotonDepurar"), QStringLiteral("Animar"), true);
  stop_ = button(QStringLiteral("BotonStop"), QStringLiteral("Stop"));
  run_ = button(QStringLiteral("BotonRun"), QStringLiteral("Run"));
  pasoAPaso_ = button(QStringLiteral("BotonPasoAPaso"), QStringLiteral("Paso a Paso"), true);
  reset_ = button(QStringLiteral("BotonReset"), QStringLiteral("Reset"));
  // The list order is the order on screen, from left to right. The stretch after it takes the
  // spare width, so the buttons stay together on the left.
  for (QPushButton* b : {botonDepurar_, stop_, run_, pasoAPaso_, reset_}) botones->addWidget(b);
  botones->addStretch(1);
  barra->addLayout(botones);
  label4_ = new QLabel;
  label4_->setObjectName(QStringLiteral("Label4"));
  // Hidden, the label takes no room in the bar until somebody shows it.
  label4_->hide();
  barra->addWidget(label4_);
  layout->addWidget(panel4);

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("PageControlDebug"));
  tabs_->addTab(buildVariables(), QStringLiteral("Variables"));
  tabs_->addTab(buildZurs(), QStringLiteral("Zurs"));
  tabs_->addTab(buildRegulador(), QStringLiteral("Regulador"));
  tabs_->addTab(buildEeprom(), QStringLiteral("EEPROM"));
  // The stretch factor of 1 gives all spare height to the tabs, and the bar keeps its natural
  // height.
  layout->addWidget(tabs_, 1);
}

QWidget* DebugPanel::buildVariables() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  sgDatos_ = grid(QStringLiteral("SGDatos"),
                  {QStringLiteral("Tipo"), QStringLiteral("Nombre"), QStringLiteral("Descripción"),
                   QStringLiteral("Bloque"), QStringLiteral("Offset"), QStringLiteral("Valor")});
  // One width for each of the six headers above; the loop bound, this array and the header list
  // must change together.
  const int widths[] = {83, 80, 64, 64, 64, 64};
  for (int c = 0; c < 6; ++c) sgDatos_->setColumnWidth(c, widths[c]);
  sgDatos_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The last column fills the rest of the grid, so the 64 set for "Valor" gives way to whatever
  // width is left. The others keep their width until the user drags them.
  sgDatos_->horizontalHeader()->setStretchLastSection(true);
  sgDatos_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The grid owns both actions. The menu below only borrows them, so they outlive each popup and
  // their connections stay in place.
  modificarValor_ = new QAction(QStringLiteral("Modificar Valor"), sgDatos_);
  modificarValor_->setObjectName(QStringLiteral("ModificarValor"));
  quitar_ = new QAction(QStringLiteral("Quitar de la lista"), sgDatos_);
  quitar_->setObjectName(QStringLiteral("QuitarDeLaLista"));
  connect(sgDatos_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // The cell under the pointer becomes current, so the menu acts on it.
    const QModelIndex index = sgDatos_->indexAt(pos);
    // A click outside the cells gives an invalid index and leaves the current cell as it was.
    if (index.isValid()) sgDatos_->setCurrentCell(index.row(), index.column());
    QMenu menu(sgDatos_);
    menu.addAction(modificarValor_);
    menu.addAction(quitar_);
    // The position arrives in viewport coordinates, hence the mapping through the viewport and not
    // through the grid, whose origin includes the header. The call blocks until the menu closes,
    // which is why a menu on the stack is enough.
    menu.exec(sgDatos_->viewport()->mapToGlobal(pos));
  });
  layout->addWidget(sgDatos_, 1);

  auto* barra = new QHBoxLayout;
  registrarCsv_ = button(QStringLiteral("RegistrarCsv"), QStringLiteral("Registrar en CSV"), true);
  tendencia_ = button(QStringLiteral("BtnTendencia"), QStringLiteral("Gráfica de tendencia"));
  barra->addWidget(registrarCsv_);
  barra->addWidget(tendencia_);
  barra->addStretch(1);
  layout->addLayout(barra);
  return page;
}

QWidget* DebugPanel::buildZurs() {
  QStringList headers = {QStringLiteral("Código"), QStringLiteral("Estado"),
                         QStringLiteral("Comunica"), QStringLiteral("Tipo ")};
  // Four fixed headers and "Pto 1" to "Pto 8" make twelve columns; point p is in column p + 3, so
  // "Pto 8" is column 11.
  for (int p = 1; p <= 8; ++p) headers << QStringLiteral("Pto %1").arg(p);
  sgDebugZur_ = grid(QStringLiteral("SGDebugZur"), headers);
  sgDebugZur_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The default width also resizes the columns that already exist, so it has to come before the
  // four individual widths or it would overwrite them.
  sgDebugZur_->horizontalHeader()->setDefaultSectionSize(44);
  sgDebugZur_->setColumnWidth(0, 50);
  sgDebugZur_->setColumnWidth(1, 50);
  sgDebugZur_->setColumnWidth(2, 90);
  sgDebugZur_->setColumnWidth(3, 120);
  return sgDebugZur_;
}

QWidget* DebugPanel::buildRegulador() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  // The names follow the order of the enum Valor, because the loop index is also the index used by
  // valor(). For example, i = 3 names the label that kEstado returns. A new value needs an enum
  // entry, a name here, a larger array and a form row.
  const char* names[] = {"LabelCodigoRegulador", "LabelHora", "LabelVersBios",
                         "LabelEstadoregulador", "LabelPc",   "LabelVersionbasic"};
  for (size_t i = 0; i < valores_.size(); ++i) {
    valores_[i] = new QLabel(QStringLiteral("-"));
    valores_[i]->setObjectName(QString::fromUtf8(names[i]));
    valores_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  form->addRow(QStringLiteral("Código regulador:"), valores_[kCodigo]);
  form->addRow(QStringLiteral("Fecha regulador:"), valores_[kHora]);
  form->addRow(QStringLiteral("Versión BIOS:"), valores_[kVersBios]);
  form->addRow(QStringLiteral("Estado regulador:"), valores_[kEstado]);
  auto* basic = new QLabel(QStringLiteral("Intérprete BASIC:"));
  QFont font = basic->font();
  font.setUnderline(true);
  basic->setFont(font);
  basic->setStyleSheet(QStringLiteral("color: red"));
  // A row added with a single widget spans both columns, which makes this label a heading for the
  // two rows below it.
  form->addRow(basic);
  form->addRow(QStringLiteral("PC:"), valores_[kPc]);
  form->addRow(QStringLiteral("Versión BASIC:"), valores_[kVersionBasic]);
  informacion_ =
      button(QStringLiteral("BtnInformacionRegulador"), QStringLiteral("Información Regulador"));
  form->addRow(informacion_);
  return page;
}

QWidget* DebugPanel::buildEeprom() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* barra = new QHBoxLayout;
  refrescaEeprom_ = button(QStringLiteral("RefrescaEeprom"), QStringLiteral("Refrescar EEPROM"));
  detenerEeprom_ = button(QStringLiteral("DetenerEprom"), QStringLiteral("Detener"));
  barra->addWidget(refrescaEeprom_);
  barra->addWidget(detenerEeprom_);
  barra->addStretch(1);
  layout->addLayout(barra);
  // The empty header belongs to the label column, and the digits 0 to 9 follow, eleven columns in
  // all. Digit c is therefore in column c + 1: digit 7 is column 8.
  QStringList headers = {QString()};
  for (int c = 0; c < 10; ++c) headers << QString::number(c);
  sgEeprom_ = grid(QStringLiteral("SGEEprom"), headers);
  sgEeprom_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont small = sgEeprom_->font();
  small.setPointSize(7);
  sgEeprom_->setFont(small);
  sgEeprom_->horizontalHeader()->setDefaultSectionSize(25);
  sgEeprom_->horizontalHeader()->setMinimumSectionSize(20);
  // With this column the grid needs 80 + 10 × 25 = 330 pixels, more than the panel's minimum width
  // of 300, so a narrow panel scrolls it sideways.
  sgEeprom_->setColumnWidth(0, 80);
  layout->addWidget(sgEeprom_, 1);
  return page;
}

// Columns 3 and 4 are "Bloque" and "Offset" in the header list of buildVariables. Each call that
// shows them sets the width to 45 again, replacing the initial 64 or a width the user dragged.
void DebugPanel::showAddressColumns(bool show) {
  for (int c : {3, 4}) {
    sgDatos_->setColumnHidden(c, !show);
    if (show) sgDatos_->setColumnWidth(c, 45);
  }
}

void DebugPanel::activated(bool mostrarColumnas) {
  showAddressColumns(mostrarColumnas);
  sgEeprom_->setColumnWidth(0, 80);
}

}  // namespace veltra::shell
