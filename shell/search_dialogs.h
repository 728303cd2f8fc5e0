#pragma once

#include <QDialog>

#include "shell/search_state.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace veltra::shell {

// The "Search Text" dialog, and with a replacement combo the "Reemplazar" dialog. It
// opens preset with the shared search state and stores its choices back on OK.
class SearchDialog : public QDialog {
  Q_OBJECT

 public:
  SearchDialog(bool replace, QWidget* parent = nullptr);

  void load(const SearchState& state);
  // Moves the entered texts to the front of their histories and stores every option.
  void store(SearchState& state) const;

  QComboBox* searchCombo() const { return search_; }
  QComboBox* replaceCombo() const { return replace_; }
  QCheckBox* caseSensitive() const { return caseSensitive_; }
  QCheckBox* wholeWords() const { return wholeWords_; }
  QCheckBox* fromCaret() const { return fromCaret_; }
  QCheckBox* selectedOnly() const { return selectedOnly_; }
  QRadioButton* downwards() const { return down_; }
  QRadioButton* upwards() const { return up_; }

 private:
  QComboBox* search_;
  QComboBox* replace_ = nullptr;
  QCheckBox* caseSensitive_;
  QCheckBox* wholeWords_;
  QCheckBox* fromCaret_;
  QCheckBox* selectedOnly_;
  QRadioButton* down_;
  QRadioButton* up_;
};

}  // namespace veltra::shell
