#pragma once

#include <QWidget>
#include <map>

class QsciScintilla;

namespace veltra::shell {

// Live values drawn after the end of source lines, in grey italics, over an editor's text
// area. It draws only: clicks and keys go through to the editor, and it follows scrolling.
class InlineValuesOverlay : public QWidget {
  Q_OBJECT

 public:
  // The overlay of an editor, made on first use.
  static InlineValuesOverlay* of(QsciScintilla* editor);

  // Line (1-based) to text; an empty map shows nothing.
  void setTexts(std::map<int, QString> texts);
  const std::map<int, QString>& texts() const { return texts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit InlineValuesOverlay(QsciScintilla* editor);

  QsciScintilla* editor_;
  std::map<int, QString> texts_;
};

}  // namespace veltra::shell
