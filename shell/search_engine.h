#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "shell/search_state.h"

class QLabel;
class QsciScintilla;

namespace veltra::shell {

enum class ReplaceAnswer { Yes, No, Cancel, All };

// Asked before each replacement whose match differs from the replacement text.
using ConfirmReplace = std::function<ReplaceAnswer(const QString& match)>;

struct SearchRun {
  bool backwards = false;
  bool fromCaret = false;  // otherwise the whole text (or selection) is searched
  bool replace = false;    // replace every match, asking before each
};

// Runs a search (or a replace) over the editor; returns the number of matches found
// (for a replace, the number replaced). Nothing found: the information sound and the
// selection collapsed to its start (backwards) or end (forwards).
int runSearch(QsciScintilla* editor, const SearchState& state, const SearchRun& run,
              const ConfirmReplace& confirm = {});

// "Confirme reemplazar": "Reemplazar \"%s\"?" with Si, No, Cancelar and Si a Todo, placed
// beside the match inside the editor.
class ConfirmReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ConfirmReplaceDialog(QWidget* parent = nullptr);
  ReplaceAnswer ask(QsciScintilla* editor, const QString& match);

 private:
  QLabel* label_;
  ReplaceAnswer answer_ = ReplaceAnswer::Cancel;
};

}  // namespace veltra::shell
