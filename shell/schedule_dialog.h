#pragma once

#include <QDialog>
#include <array>

#pragma push_macro("slots")
#undef slots
#include "project/schedule_edit.h"
#pragma pop_macro("slots")

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace veltra::shell {

// TFHorario, "Horario": a schedule's name, start and end times (moved only by the up-down
// buttons) and its days.
class TFHorario : public QDialog {
  Q_OBJECT

 public:
  explicit TFHorario(QWidget* parent = nullptr);

  void preset(const project::DatosHorario& datos);
  project::DatosHorario datos() const;
  // "Borrar " closed the dialog: the schedule is to be emptied.
  bool borrado() const { return borrado_; }

  QLineEdit* nombre() const { return nombre_; }
  // 0 start hour, 1 start minute, 2 end hour, 3 end minute.
  QSpinBox* tiempo(size_t i) const { return tiempos_.at(i); }
  // Day boxes by their bit in the mask: 0 "D" (Sunday) ... 6 "S" (Saturday).
  QCheckBox* dia(size_t bit) const { return dias_.at(bit); }
  QPushButton* aceptar() const { return aceptar_; }
  QPushButton* borrar() const { return borrar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* nombre_;
  std::array<QSpinBox*, 4> tiempos_{};
  std::array<QCheckBox*, 7> dias_{};
  QPushButton* aceptar_;
  QPushButton* cancelar_;
  QPushButton* borrar_;
  bool borrado_ = false;
};

}  // namespace veltra::shell
