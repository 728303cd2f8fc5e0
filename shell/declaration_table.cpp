/*
 * Presents one declaration grid of the project to Qt's views without keeping a copy of any cell.
 * Each read asks the project functions, passing the grid kind stored at construction, so a row
 * number is also the slot number in the project. An edit travels through setData to the project,
 * and if it is accepted the views are told first and the edited signal follows. Changes made to
 * the project elsewhere stay unseen by the views until refresh or refreshRow is called.
 */
#include "shell/declaration_table.h"

#include <QBrush>
#include <QColor>

#include "shell/qt_text.h"

namespace veltra::shell {

using project::kColMarcaDebug;
using project::kColMarcaTexto;

// The project is held by reference and must outlive this table.
DeclarationTable::DeclarationTable(project::ProjectModel& model, project::Rejilla rejilla,
                                   QObject* parent)
    : QAbstractTableModel(parent), model_(model), rejilla_(rejilla) {}

// A valid parent means a view is asking for children of a cell; a flat table has none.
int DeclarationTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(project::filas(model_, rejilla_));
}

int DeclarationTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(project::cabeceras(rejilla_).size());
}

QVariant DeclarationTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const size_t slot = static_cast<size_t>(index.row());
  const int col = index.column();
  // The same column numbers hold ordinary data in grids without a debug mark, so the grid kind is
  // tested as well.
  const bool debugColumn =
      project::tieneMarcaDebug(rejilla_) && (col == kColMarcaTexto || col == kColMarcaDebug);
  const bool marked = project::marcada(model_, rejilla_, slot);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return qt(project::celda(model_, rejilla_, slot, col));
    case Qt::CheckStateRole:
      if (debugColumn && col == kColMarcaDebug) return marked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::BackgroundRole:
      // With the mark set, the text column turns red with white letters; without it, it is white
      // with black letters. The check column stays white either way.
      if (debugColumn) return QBrush(col == kColMarcaTexto && marked ? Qt::red : Qt::white);
      return {};
    case Qt::ForegroundRole:
      if (debugColumn) return QBrush(col == kColMarcaTexto && marked ? Qt::white : Qt::black);
      return {};
    case Qt::TextAlignmentRole:
      if (col == kColMarcaDebug && debugColumn) return int(Qt::AlignCenter);
      return {};
    default:
      return {};
  }
}

QVariant DeclarationTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Rows are numbered from 0, matching the slot numbers.
  if (orientation == Qt::Vertical) return section;
  const auto& headers = project::cabeceras(rejilla_);
  if (section < 0 || section >= static_cast<int>(headers.size())) return {};
  return qt(headers[static_cast<size_t>(section)]);
}

Qt::ItemFlags DeclarationTable::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (project::editable(model_, rejilla_, static_cast<size_t>(index.row()), index.column()))
    result |= Qt::ItemIsEditable;
  return result;
}

// Only typed text is accepted here; a change of check state is turned down by the role test.
bool DeclarationTable::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const QByteArray text = value.toString().toUtf8();
  // A refused value returns false with no signal, so listeners do not take it for an edit.
  if (!project::escribirCelda(model_, rejilla_, static_cast<size_t>(index.row()), index.column(),
                              std::string_view(text.constData(), static_cast<size_t>(text.size()))))
    return false;
  refreshRow(index.row());
  emit edited();
  return true;
}

void DeclarationTable::refresh() {
  // Without rows there is no last cell to name in the signal.
  if (rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DeclarationTable::refreshRow(int row) {
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

}  // namespace veltra::shell
