/*
 * Edits one schedule: a name, a start and end time and a set of weekdays. preset fills the widgets
 * from a record and datos reads them back into a new one; in between, the widgets themselves hold
 * the values. Aceptar and Borrar both close the dialog as accepted, and borrado_ tells the two
 * apart. preset clears that flag, so it has to be called before the dialog is used again.
 */
#include "shell/schedule_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veltra::shell {

namespace {

// Up-down buttons and arrow keys only: the number cannot be typed over.
class UpDownBox : public QSpinBox {
 public:
  UpDownBox(int maximum, const QString& name) {
    setObjectName(name);
    setRange(0, maximum);
    setWrapping(false);
    lineEdit()->setReadOnly(true);
    setAlignment(Qt::AlignRight);
  }
};

}  // namespace

TFHorario::TFHorario(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FHorario"));
  setWindowTitle(QStringLiteral("Horario"));
  auto* layout = new QVBoxLayout(this);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Nombre")));
  nombre_ = new QLineEdit;
  nombre_->setObjectName(QStringLiteral("EditNombre"));
  nameRow->addWidget(nombre_, 1);
  layout->addLayout(nameRow);

  auto* times = new QGridLayout;
  const char* labels[] = {"Hora Inicio", "Minutos Inicio", "Hora Fin", "Minutos Fin"};
  const char* names[] = {"UDHoraInicio", "UDMinutosInicio", "UDHoraFin", "UDMinutosFin"};
  // Even positions are hours and odd ones minutes; each pair fills a row, with every label left of
  // its box. Position 3, "Minutos Fin", gets limit 59, row 1, label column 2 and box column 3.
  for (size_t i = 0; i < tiempos_.size(); ++i) {
    tiempos_[i] = new UpDownBox(i % 2 == 0 ? 23 : 59, QString::fromUtf8(names[i]));
    const int row = static_cast<int>(i / 2);
    const int col = static_cast<int>(i % 2) * 2;
    times->addWidget(new QLabel(QString::fromUtf8(labels[i])), row, col);
    times->addWidget(tiempos_[i], row, col + 1);
  }
  layout->addLayout(times);

  auto* days = new QGroupBox(QStringLiteral("Días"));
  auto* daysLayout = new QHBoxLayout(days);
  // Shown Monday first; each box sits at its bit in the mask.
  const size_t order[] = {1, 2, 3, 4, 5, 6, 0};
  // Indexed by bit, not by display position: bit 1 is "L" and comes first, bit 0 is "D" and comes
  // last. The letters must stay distinct, since they also form the object names.
  const char* letters = "DLMXJVS";
  for (size_t bit : order) {
    dias_[bit] = new QCheckBox(QString(QChar::fromLatin1(letters[bit])));
    dias_[bit]->setObjectName(QStringLiteral("CheckDia%1").arg(QChar::fromLatin1(letters[bit])));
    daysLayout->addWidget(dias_[bit]);
  }
  layout->addWidget(days);

  auto* buttons = new QHBoxLayout;
  borrar_ = new QPushButton(QStringLiteral("Borrar "));
  borrar_->setObjectName(QStringLiteral("BtnBorrar"));
  buttons->addWidget(borrar_);
  buttons->addStretch();
  aceptar_ = new QPushButton(QStringLiteral("Aceptar"));
  aceptar_->setObjectName(QStringLiteral("BtnAceptar"));
  aceptar_->setDefault(true);
  cancelar_ = new QPushButton(QStringLiteral("Cancelar"));
  cancelar_->setObjectName(QStringLiteral("BtnCancelar"));
  buttons->addWidget(aceptar_);
  buttons->addWidget(cancelar_);
  layout->addLayout(buttons);

  connect(aceptar_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
  // The flag is set before accept, so it is already in place when the caller learns of the result.
  // The times keep their values; just the name and days are emptied.
  connect(borrar_, &QPushButton::clicked, this, [this] {
    borrado_ = true;
    nombre_->clear();
    for (QCheckBox* box : dias_) box->setChecked(false);
    accept();
  });
}

void TFHorario::preset(const project::DatosHorario& datos) {
  borrado_ = false;
  nombre_->setText(QString::fromStdString(datos.nombre));
  const int values[] = {datos.horaInicio, datos.minutosInicio, datos.horaFin, datos.minutosFin};
  // setValue clamps to the box's range, so an hour of 30 shows as 23 and datos returns 23. The
  // values must follow the order of the labels in the constructor.
  for (size_t i = 0; i < tiempos_.size(); ++i) tiempos_[i]->setValue(values[i]);
  for (size_t bit = 0; bit < dias_.size(); ++bit) dias_[bit]->setChecked(datos.dias[bit]);
}

// Reads the widgets as they stand, whichever button closed the dialog. The positions 0 to 3 repeat
// the order used in preset.
project::DatosHorario TFHorario::datos() const {
  project::DatosHorario d;
  d.nombre = nombre_->text().toStdString();
  d.horaInicio = tiempos_[0]->value();
  d.minutosInicio = tiempos_[1]->value();
  d.horaFin = tiempos_[2]->value();
  d.minutosFin = tiempos_[3]->value();
  for (size_t bit = 0; bit < dias_.size(); ++bit) d.dias[bit] = dias_[bit]->isChecked();
  return d;
}

void TFHorario::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done on every showing, because a reused dialog would otherwise keep the focus where it was
  // last left.
  nombre_->setFocus();
}

}  // namespace veltra::shell
