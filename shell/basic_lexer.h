#pragma once

#include <Qsci/qscilexercustom.h>

#include "shell/basic_tokenizer.h"

namespace veltra::shell {

// The BASIC colouring of the editor windows: the tokenizer's kinds drawn with the
// attributes below; a line's closing range is kept as its Scintilla line state so that a
// brace comment carries over lines.
class BasicLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  // Styles, one per attribute, in the order the attributes are created.
  enum Style { Comment = 0, Identifier, ReservedWord, Space, String, Test, StyleCount };

  explicit BasicLexer(QObject* parent = nullptr);

  const char* language() const override { return "Basic"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  const char* wordCharacters() const override;
  void styleText(int start, int end) override;

  // The open and save dialogs' filter of BASIC files.
  static QString defaultFilter() { return QStringLiteral("Basic files (*.bas)"); }
  // The style a token kind is drawn with; the null token has none (-1).
  static int styleOf(TokenKind kind);
  // The editor font every style starts from.
  static QFont editorFont();
};

}  // namespace veltra::shell
