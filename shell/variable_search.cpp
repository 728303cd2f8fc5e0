/*
 * Lets the user pick a name from a list by typing, clicking or moving with the keys, then hands it
 * to the insertar callback. Typing, clicks and Enter in the list go through elegir, which keeps
 * the current row, elegido_ and the window title in step; Enter or a double click then calls
 * insertarElegido. Refilling the list does not touch elegido_, so the last choice remains until
 * another is made.
 */
#include "shell/variable_search.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#pragma push_macro("slots")
#undef slots
#include "project/variable_names.h"
#pragma pop_macro("slots")

namespace veltra::shell {

namespace {

const QString kCaption = QStringLiteral("Busqueda de variables");

}  // namespace

TFBusca::TFBusca(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FBusca"));
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  edit_ = new QLineEdit;
  edit_->setObjectName(QStringLiteral("EditBusca"));
  lista_ = new QListWidget;
  lista_->setObjectName(QStringLiteral("ListaVariables"));
  layout->addWidget(edit_);
  layout->addWidget(lista_, 1);
  resize(260, 360);

  edit_->installEventFilter(this);
  lista_->installEventFilter(this);
  // textEdited fires for the user's typing only, so the setText in the click handler below does
  // not start a search.
  connect(edit_, &QLineEdit::textEdited, this, &TFBusca::buscar);
  connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    elegir(lista_->row(item));
    edit_->setText(elegido_);
  });
  connect(lista_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    elegir(lista_->row(item));
    insertarElegido();
  });
}

void TFBusca::rellenar(const std::vector<std::string>& nombres) {
  lista_->clear();
  for (const std::string& nombre : nombres) lista_->addItem(QString::fromStdString(nombre));
}

void TFBusca::buscar(const QString& texto) {
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(lista_->count()));
  // The items follow the row order, so the index found is also the row to choose.
  for (int i = 0; i < lista_->count(); ++i) items.push_back(lista_->item(i)->text().toStdString());
  if (const auto found = project::buscarPorPrefijo(items, texto.toStdString()))
    elegir(static_cast<int>(*found));
}

void TFBusca::elegir(int row) {
  QListWidgetItem* item = lista_->item(row);
  // The item is null for a row out of range, such as -1 or row 0 of an empty list; the earlier
  // choice then stays.
  if (item == nullptr) return;
  lista_->setCurrentItem(item);
  lista_->scrollToItem(item);
  elegido_ = item->text();
  setWindowTitle(QStringLiteral("Busqueda variables  ->") + elegido_);
}

void TFBusca::insertarElegido() {
  if (!elegido_.isEmpty() && insertar) insertar(elegido_);
}

bool TFBusca::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Arrow keys move the current row without calling elegir, so elegido_ is brought up to date
      // before inserting.
      if (watched == lista_) elegir(lista_->currentRow());
      insertarElegido();
      return true;
    }
    if (watched == edit_ && key == Qt::Key_Down) {
      lista_->setFocus();
      if (lista_->currentRow() < 0) elegir(0);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFBusca::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace veltra::shell
