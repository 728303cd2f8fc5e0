/*
 * Builds the dialog in which a unit's quick configuration and its four module types are picked. A
 * caller fills it with preset() and later reads the choices through tipo(), modulosElegidos() and
 * codigoTexto(); nothing here writes back to the ZurUnit. Picking a quick configuration sets the
 * module boxes, while changing a module box leaves the configuration as it is. Accept and reject
 * both pass through done(), which checks the code text first.
 */
#include "shell/zur_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#pragma push_macro("slots")
#undef slots
#include "project/zur_config.h"
#include "shell/qt_text.h"
#pragma pop_macro("slots")

namespace veltra::shell {

namespace {

// Selects the item with exactly this text, or nothing.
void choose(QComboBox* box, const std::string& text) {
  // findText gives -1 for a text that is no item, and setCurrentIndex(-1) then clears the
  // selection instead of keeping the previous one.
  box->setCurrentIndex(box->findText(qt(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

}  // namespace

TFDefZur::TFDefZur(util::UserInterface& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setObjectName(QStringLiteral("FDefZur"));
  setWindowTitle(QStringLiteral("Definición de ZUR"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QFormLayout;
  codigo_ = new QLineEdit;
  codigo_->setObjectName(QStringLiteral("EditCodigo"));
  codigo_->setReadOnly(true);
  codigo_->setMaximumWidth(80);
  top->addRow(QStringLiteral("Código de la ZUR"), codigo_);
  configuracion_ = new QComboBox;
  configuracion_->setObjectName(QStringLiteral("RGConfiguracion"));
  for (std::string_view item : project::kConfiguracionesZur) configuracion_->addItem(qt(item));
  top->addRow(QStringLiteral("Configuración rápida"), configuracion_);
  layout->addLayout(top);

  auto* groups = new QGridLayout;
  const char* titles[] = {"Puntos 0 y 1", "Puntos 2 y 3", "Puntos 4 y 5", "Puntos 6 y 7"};
  for (size_t i = 0; i < modulos_.size(); ++i) {
    auto* group = new QGroupBox(QString::fromUtf8(titles[i]));
    auto* groupLayout = new QVBoxLayout(group);
    modulos_[i] = new QComboBox;
    modulos_[i]->setObjectName(QStringLiteral("RGModulo%1").arg(i + 1));
    for (std::string_view item : project::kModulosOfrecidos) modulos_[i]->addItem(qt(item));
    groupLayout->addWidget(modulos_[i]);
    // Two boxes per row: i = 2 ("Puntos 4 y 5") lands in row 1, column 0.
    groups->addWidget(group, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  layout->addLayout(groups);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  aplicar_ = new QPushButton(QStringLiteral("Aplicar"));
  aplicar_->setObjectName(QStringLiteral("BtnAplicar"));
  aplicar_->setDefault(true);
  cancelar_ = new QPushButton(QStringLiteral("Cancelar"));
  cancelar_->setObjectName(QStringLiteral("BtnCancelar"));
  buttons->addWidget(aplicar_);
  buttons->addWidget(cancelar_);
  layout->addLayout(buttons);

  connect(aplicar_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only when the user picks an item, not on setCurrentIndex. With
  // currentIndexChanged, preset() would trigger configuracionElegida as well.
  connect(configuracion_, &QComboBox::activated, this, &TFDefZur::configuracionElegida);
}

void TFDefZur::preset(const project::ZurUnit& zur, size_t unit) {
  choose(configuracion_, zur.tipo);
  for (size_t i = 0; i < modulos_.size(); ++i) choose(modulos_[i], zur.modulos[i]);
  codigo_->setText(QString::number(unit));
}

void TFDefZur::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A filled box starts at its first item, so -1 here means that preset() found no item for the
  // unit's text. The default goes into this box alone; the module boxes keep what preset() chose.
  if (configuracion_->currentIndex() < 0)
    configuracion_->setCurrentText(qt(project::kConfiguracionesZur[1]));
  configuracion_->setFocus();
}

void TFDefZur::configuracionElegida(int index) {
  const auto modulos = project::modulosDeConfiguracion(utf8(configuracion_->itemText(index)));
  // A configuration without a module list of its own leaves the four boxes untouched.
  if (!modulos) return;
  for (size_t i = 0; i < modulos_.size(); ++i) choose(modulos_[i], std::string((*modulos)[i]));
}

std::string TFDefZur::tipo() const {
  return utf8(configuracion_->currentText());
}

std::array<std::optional<std::string>, 4> TFDefZur::modulosElegidos() const {
  std::array<std::optional<std::string>, 4> result;
  for (size_t i = 0; i < modulos_.size(); ++i) {
    if (modulos_[i]->currentIndex() >= 0) result[i] = utf8(modulos_[i]->currentText());
  }
  return result;
}

std::string TFDefZur::codigoTexto() const {
  return utf8(codigo_->text());
}

void TFDefZur::done(int result) {
  // Returning before QDialog::done keeps the dialog open with no result set. Cancelling takes the
  // same path, so it is held back by a bad code too.
  if (!project::codigoZurCorrecto(codigoTexto())) {
    ui_.showMessage("Numero de zur incorrecto");
    return;
  }
  QDialog::done(result);
}

}  // namespace veltra::shell
