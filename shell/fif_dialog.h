#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace veltra::shell {

// TFif: asks for the condition or expression of a statement template. OK is the default
// button; No (and Escape) cancels. The edit box keeps its text from one use to the next.
class FifDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FifDialog(QWidget* parent = nullptr);

  QLabel* label() const { return label_; }
  QLineEdit* edit() const { return edit_; }
  // Shows the dialog with this label; the typed text, or nothing when cancelled.
  std::optional<QString> ask(const QString& labelText);

 private:
  QLabel* label_;
  QLineEdit* edit_;
};

}  // namespace veltra::shell
