/*
 * Builds a modal prompt once, a bold label beside an edit box with two buttons below, and turns
 * its outcome into an optional string. Each ask call changes only the label and runs the same
 * dialog again.
 */
#include "shell/fif_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace veltra::shell {

FifDialog::FifDialog(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), edit_(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("Expresión"));
  setObjectName(QStringLiteral("Fif"));
  QFont bold = label_->font();
  bold.setBold(true);
  label_->setFont(bold);
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label_->setMinimumWidth(90);
  edit_->setMinimumWidth(320);

  auto* ok =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  auto* no =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), QStringLiteral("No"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(no, &QPushButton::clicked, this, &QDialog::reject);

  auto* row = new QHBoxLayout;
  row->addWidget(label_);
  row->addWidget(edit_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(no);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);
}

std::optional<QString> FifDialog::ask(const QString& labelText) {
  label_->setText(labelText);
  edit_->setFocus();
  // Text left from the last use is selected, so typing replaces it and Enter accepts it again.
  edit_->selectAll();
  if (exec() != QDialog::Accepted) return std::nullopt;
  // Accepting an empty box returns an empty string, which callers can tell from the nullopt of a
  // cancel.
  return edit_->text();
}

}  // namespace veltra::shell
