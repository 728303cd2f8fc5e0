/*
 * Finds text in a QScintilla editor by driving Scintilla's search target, and optionally replaces
 * the matches one after another. runSearch fixes the range and starting point from the selection,
 * then loops: a plain search selects the first match and stops, while a replace goes on until no
 * match is left or the answer is Cancel. ConfirmReplaceDialog::ask fits its confirm callback and
 * places itself by the selection that runSearch has just set on the match.
 */
#include "shell/search_engine.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltra::shell {

namespace {

using Sci = QsciScintillaBase;

long send(QsciScintilla* e, unsigned int message, unsigned long w = 0, long l = 0) {
  return e->SendScintilla(message, w, l);
}

// Finds the text between from and to (to < from searches backwards); the match is left
// in the editor's target. -1 when there is none.
long findInTarget(QsciScintilla* e, const QByteArray& text, int flags, long from, long to) {
  send(e, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
  send(e, Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
  send(e, Sci::SCI_SETTARGETEND, static_cast<unsigned long>(to));
  return e->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(text.size()),
                          text.constData());
}

void collapse(QsciScintilla* e, bool backwards) {
  const long start = send(e, Sci::SCI_GETSELECTIONSTART);
  const long end = send(e, Sci::SCI_GETSELECTIONEND);
  const long at = backwards ? start : end;
  send(e, Sci::SCI_SETSEL, static_cast<unsigned long>(at), at);
}

}  // namespace

int runSearch(QsciScintilla* e, const SearchState& state, const SearchRun& run,
              const ConfirmReplace& confirm) {
  // Positions and lengths below count bytes, so the texts are converted to UTF-8 and the editor's
  // document is expected to hold UTF-8 too.
  const QByteArray text = QString::fromStdString(state.text).toUtf8();
  if (text.isEmpty()) return 0;
  const QByteArray replacement = QString::fromStdString(state.replaceText).toUtf8();
  const int flags = (state.caseSensitive ? Sci::SCFIND_MATCHCASE : 0) |
                    (state.wholeWords ? Sci::SCFIND_WHOLEWORD : 0);
  // Read before the loop, because each SCI_SETSEL in it moves the selection.
  const long selStart = send(e, Sci::SCI_GETSELECTIONSTART);
  const long selEnd = send(e, Sci::SCI_GETSELECTIONEND);
  long rangeStart = 0;
  long rangeEnd = send(e, Sci::SCI_GETLENGTH);
  if (state.selectedOnly && selEnd > selStart) {
    rangeStart = selStart;
    rangeEnd = selEnd;
  }
  // A non-empty selection with selectedOnly overrides fromCaret. Otherwise a caret search starts
  // at the selection's far edge, so repeating it steps on from the match selected last: with bytes
  // 4 to 7 selected, forwards starts at 7 and backwards at 4.
  long from = run.backwards ? rangeEnd : rangeStart;
  if (run.fromCaret && !(state.selectedOnly && selEnd > selStart))
    from = run.backwards ? selStart : selEnd;

  int count = 0;
  bool all = false;
  // One undo action groups all the replacements; the loop is left only by break, so the matching
  // endUndoAction is reached.
  if (run.replace) e->beginUndoAction();
  for (;;) {
    const long found = run.backwards ? findInTarget(e, text, flags, from, rangeStart)
                                     : findInTarget(e, text, flags, from, rangeEnd);
    if (found < 0) break;
    const long matchEnd = send(e, Sci::SCI_GETTARGETEND);
    if (!run.replace) {
      send(e, Sci::SCI_SETSEL, static_cast<unsigned long>(found), matchEnd);
      send(e, Sci::SCI_SCROLLCARET);
      ++count;
      break;
    }
    // Cut to the match's exact length, since extra trailing bytes would make it differ from an
    // equal replacement.
    const QByteArray match = e->bytes(static_cast<int>(found), static_cast<int>(matchEnd))
                                 .left(static_cast<int>(matchEnd - found));
    // Counted on being found, so a match that is answered No or Cancel, or already equals the
    // replacement, counts too.
    ++count;
    bool doReplace = match != replacement;
    if (doReplace && !all) {
      send(e, Sci::SCI_SETSEL, static_cast<unsigned long>(found), matchEnd);
      send(e, Sci::SCI_SCROLLCARET);
      // With no callback the answer is All, which replaces the rest without asking.
      const ReplaceAnswer answer = confirm ? confirm(QString::fromUtf8(match)) : ReplaceAnswer::All;
      if (answer == ReplaceAnswer::Cancel) break;
      if (answer == ReplaceAnswer::All) all = true;
      doReplace = answer != ReplaceAnswer::No;
    }
    long after = matchEnd;
    if (doReplace) {
      send(e, Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(found));
      send(e, Sci::SCI_SETTARGETEND, static_cast<unsigned long>(matchEnd));
      e->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(replacement.size()),
                       replacement.constData());
      after = found + replacement.size();
      // Keeps the end bound on the same text as lengths change: replacing 3 bytes at 10 with 5
      // moves rangeEnd from 40 to 42, and the next forward search starts at 15, so inserted text
      // is not searched again.
      rangeEnd += replacement.size() - (matchEnd - found);
      send(e, Sci::SCI_SETSEL, static_cast<unsigned long>(found), after);
    }
    if (run.backwards) {
      from = found;
    } else {
      // An empty match cannot happen (the text is not empty); move past this one.
      from = after;
    }
  }
  if (run.replace) e->endUndoAction();
  if (count == 0) {
    QApplication::beep();
    collapse(e, run.backwards);
  }
  return count;
}

ConfirmReplaceDialog::ConfirmReplaceDialog(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Confirme reemplazar"));
  auto* buttons = new QHBoxLayout;
  const std::pair<const char*, ReplaceAnswer> kButtons[] = {
      {"&Si", ReplaceAnswer::Yes},
      {"&No", ReplaceAnswer::No},
      {"Cancelar", ReplaceAnswer::Cancel},
      {"Si a &Todo", ReplaceAnswer::All},
  };
  for (const auto& [caption, answer] : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    const ReplaceAnswer value = answer;
    connect(button, &QPushButton::clicked, this, [this, value] {
      answer_ = value;
      accept();
    });
    if (value == ReplaceAnswer::Yes) button->setDefault(true);
    buttons->addWidget(button);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addLayout(buttons);
}

ReplaceAnswer ConfirmReplaceDialog::ask(QsciScintilla* e, const QString& match) {
  label_->setText(QStringLiteral("Reemplazar \"%1\"?").arg(match));
  // Closing the dialog without pressing a button leaves this value, so it counts as Cancel.
  answer_ = ReplaceAnswer::Cancel;
  adjustSize();
  // Centred over the editor, just below the match line, or above it when the match is
  // in the lowest third.
  const long pos = send(e, Sci::SCI_GETSELECTIONSTART);
  const int lineY = static_cast<int>(send(e, Sci::SCI_POINTYFROMPOSITION, 0, pos));
  const int lineHeight = static_cast<int>(send(e, Sci::SCI_TEXTHEIGHT, 0));
  const QRect area = e->viewport()->rect();
  int x = (area.width() - width()) / 2;
  if (x < 0) x = std::max(0, area.width() - width());
  int y = lineY + lineHeight + 4;
  // In a viewport 300 high, a line at 250 is past 200, so a dialog 80 high goes to 250 - 80 - 4 =
  // 166.
  if (lineY > area.height() * 2 / 3) y = lineY - height() - 4;
  move(e->viewport()->mapToGlobal(QPoint(x, y)));
  exec();
  return answer_;
}

}  // namespace veltra::shell
