/*
 * Builds the search form, with a replacement combo when asked for, and copies settings between its
 * widgets and a SearchState. load fills the widgets and store reads them back, so a caller loads
 * before showing the dialog and stores once it is accepted. The OK and Cancel buttons just close
 * the dialog and do not touch the state. replace_ stays null in the plain search form, which is
 * why load and store test it first.
 */
#include "shell/search_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace veltra::shell {

namespace {

QComboBox* historyCombo(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  // With the default policy, pressing Enter would add the typed text to the list; here the entries
  // come from the stored history alone.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMinimumWidth(280);
  return combo;
}

void fill(QComboBox* combo, const std::vector<std::string>& history, const std::string& text) {
  combo->clear();
  for (const std::string& entry : history) combo->addItem(QString::fromStdString(entry));
  // The text goes in last because adding the first item to an empty combo makes it current and
  // overwrites the edit field.
  combo->setEditText(QString::fromStdString(text));
}

}  // namespace

SearchDialog::SearchDialog(bool replace, QWidget* parent)
    : QDialog(parent),
      search_(historyCombo(this)),
      caseSensitive_(new QCheckBox(QStringLiteral("C&ase sensitivity"), this)),
      wholeWords_(new QCheckBox(QStringLiteral("Solo palabras completas"), this)),
      fromCaret_(new QCheckBox(QStringLiteral("Desde el cursor"), this)),
      selectedOnly_(new QCheckBox(QStringLiteral("Solo texto seleccionado"), this)),
      down_(new QRadioButton(QStringLiteral("Hacia Abajo"), this)),
      up_(new QRadioButton(QStringLiteral("Hacia Arriba"), this)) {
  setWindowTitle(replace ? QStringLiteral("Reemplazar") : QStringLiteral("Search Text"));
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("&Buscar:"), search_);
  if (replace) {
    replace_ = historyCombo(this);
    texts->addRow(QStringLiteral("&Reemplazar:"), replace_);
  }

  auto* options = new QGroupBox(QStringLiteral("Opciones"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  for (QCheckBox* box : {caseSensitive_, wholeWords_, fromCaret_, selectedOnly_})
    optionsLayout->addWidget(box);
  auto* direction = new QGroupBox(QStringLiteral("Direccion"), this);
  auto* directionLayout = new QVBoxLayout(direction);
  // Adding both radio buttons to this layout makes the group box their parent; as siblings there
  // they exclude each other.
  directionLayout->addWidget(down_);
  directionLayout->addWidget(up_);
  directionLayout->addStretch(1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(options, 3);
  groups->addWidget(direction, 2);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(texts);
  layout->addLayout(groups);
  layout->addWidget(buttons);
}

void SearchDialog::load(const SearchState& state) {
  fill(search_, state.history, state.text);
  if (replace_ != nullptr) fill(replace_, state.replaceHistory, state.replaceText);
  caseSensitive_->setChecked(state.caseSensitive);
  wholeWords_->setChecked(state.wholeWords);
  fromCaret_->setChecked(state.fromCaret);
  selectedOnly_->setChecked(state.selectedOnly);
  (state.backwards ? up_ : down_)->setChecked(true);
}

void SearchDialog::store(SearchState& state) const {
  state.text = search_->currentText().toStdString();
  // pushHistory ignores an empty text, so a cleared field empties state.text but leaves the
  // history as it was.
  pushHistory(state.history, state.text);
  if (replace_ != nullptr) {
    state.replaceText = replace_->currentText().toStdString();
    pushHistory(state.replaceHistory, state.replaceText);
  }
  state.caseSensitive = caseSensitive_->isChecked();
  state.wholeWords = wholeWords_->isChecked();
  state.fromCaret = fromCaret_->isChecked();
  state.selectedOnly = selectedOnly_->isChecked();
  // Reading one button is enough: the pair is exclusive, so an unchecked up_ means down_.
  state.backwards = up_->isChecked();
}

}  // namespace veltra::shell
