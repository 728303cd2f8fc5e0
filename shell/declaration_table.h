#pragma once

#include <QAbstractTableModel>

// The project's tables have a member named "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include "project/declaration_grids.h"
#pragma pop_macro("slots")

namespace veltra::shell {

// One grid of the I/O panel as a Qt table over the project model: cells, headers,
// editability and the colours of the "Incluir en Debug" columns come from the model's
// rules; what the user types goes back through them.
class DeclarationTable : public QAbstractTableModel {
  Q_OBJECT

 public:
  DeclarationTable(project::ProjectModel& model, project::Rejilla rejilla,
                   QObject* parent = nullptr);

  project::Rejilla rejilla() const { return rejilla_; }
  project::ProjectModel& project() const { return model_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The model changed underneath (a project opened, a dialog applied, a mark toggled).
  void refresh();
  void refreshRow(int row);

 signals:
  // The user typed into a cell.
  void edited();

 private:
  project::ProjectModel& model_;
  project::Rejilla rejilla_;
};

}  // namespace veltra::shell
