#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string>

#pragma push_macro("slots")
#undef slots
#include "project/project_model.h"
#pragma pop_macro("slots")
#include "util/user_interface.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace veltra::shell {

// TFDefZur, "Definición de ZUR": the quick configuration and the module type of each
// pair of points of one unit.
class TFDefZur : public QDialog {
  Q_OBJECT

 public:
  TFDefZur(util::UserInterface& ui, QWidget* parent = nullptr);

  // Shows the unit's texts (no choice where a text is no item) and its number as code.
  void preset(const project::ZurUnit& zur, size_t unit);

  QComboBox* configuracion() const { return configuracion_; }
  QComboBox* modulo(size_t i) const { return modulos_.at(i); }
  QLineEdit* codigo() const { return codigo_; }
  QPushButton* aplicar() const { return aplicar_; }
  QPushButton* cancelar() const { return cancelar_; }

  // What "Aplicar" stores: the quick configuration, each module (nullopt without a
  // choice) and the code text.
  std::string tipo() const;
  std::array<std::optional<std::string>, 4> modulosElegidos() const;
  std::string codigoTexto() const;

  // Both buttons end here: a code that is no plain number keeps the dialog open.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void configuracionElegida(int index);

  util::UserInterface& ui_;
  QComboBox* configuracion_;
  std::array<QComboBox*, 4> modulos_{};
  QLineEdit* codigo_;
  QPushButton* aplicar_;
  QPushButton* cancelar_;
};

}  // namespace veltra::shell
