/*
 * Colours BASIC text in a QScintilla editor by running BasicTokenizer over the requested lines and
 * handing each token's length and style to Scintilla. What one line leaves open for the next is
 * stored in the editor, not in this object, so a pass can start at any line whose predecessor has
 * been styled. The other methods answer how a style number looks.
 */
#include "shell/basic_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <vector>

namespace veltra::shell {

BasicLexer::BasicLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString BasicLexer::description(int style) const {
  switch (style) {
    case Comment:
      return QStringLiteral("Comment");
    case Identifier:
      return QStringLiteral("Identifier");
    case ReservedWord:
      return QStringLiteral("Reserved Word");
    case Space:
      return QStringLiteral("Space");
    case String:
      return QStringLiteral("String");
    case Test:
      return QStringLiteral("Test");
    // An empty description tells QScintilla that the style number is not in use.
    default:
      return {};
  }
}

QColor BasicLexer::defaultColor(int style) const {
  switch (style) {
    case Comment:
      return QColor(0xC0, 0xC0, 0xC0);
    case ReservedWord:
    case Test:
      return QColor(0x00, 0x00, 0xFF);
    case String:
      return QColor(0xFF, 0x00, 0x00);
    default:
      return QsciLexerCustom::defaultColor(style);
  }
}

QColor BasicLexer::defaultPaper(int style) const {
  if (style == Test) return QColor(0xC0, 0xC0, 0xC0);
  return QsciLexerCustom::defaultPaper(style);
}

QFont BasicLexer::editorFont() {
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

QFont BasicLexer::defaultFont(int style) const {
  QFont font = editorFont();
  font.setItalic(style == Comment || style == Test);
  font.setBold(style == ReservedWord);
  font.setUnderline(style == Test);
  return font;
}

const char* BasicLexer::wordCharacters() const {
  // The same set as isWordChar in the tokenizer, without digits; change both together so that word
  // handling and colouring agree.
  return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
}

int BasicLexer::styleOf(TokenKind kind) {
  switch (kind) {
    case TokenKind::Comment:
      return Comment;
    case TokenKind::Keyword:
      return ReservedWord;
    case TokenKind::Space:
      return Space;
    case TokenKind::String:
      return String;
    case TokenKind::Test:
      return Test;
    case TokenKind::Null:
      // This value doesn't reach setStyling, because the loop in styleText ends on the null token.
      return -1;
    case TokenKind::Identifier:
    case TokenKind::Other:
      break;
  }
  return Identifier;
}

void BasicLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (ed == nullptr || start >= end) return;
  int firstLine = 0;
  int lastLine = 0;
  int index = 0;
  // The byte range is widened to whole lines, since the tokenizer can start at a line's beginning
  // only.
  ed->lineIndexFromPosition(start, &firstLine, &index);
  ed->lineIndexFromPosition(end, &lastLine, &index);

  BasicTokenizer tokenizer;
  if (firstLine > 0)
    tokenizer.setRange(static_cast<RangeState>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1)));
  // Each setStyling call moves on by the length it is given, so a line's lengths must add up to
  // its byte count or all later colours shift. "DIM a" with LF gives 3 + 1 + 1 + 1 = 6.
  startStyling(ed->positionFromLineIndex(firstLine, 0));
  std::vector<char> buffer;
  for (int line = firstLine; line <= lastLine && line < ed->lines(); ++line) {
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, line);
    // SCI_GETLINE writes no terminator; the extra byte also keeps the buffer non-empty for a last
    // line of length 0.
    buffer.assign(static_cast<size_t>(length) + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETLINE, static_cast<unsigned long>(line),
                      buffer.data());
    const std::string_view text(buffer.data(), static_cast<size_t>(length));
    size_t styled = 0;
    for (tokenizer.setLine(text); !tokenizer.eol(); tokenizer.next()) {
      setStyling(static_cast<int>(tokenizer.length()), styleOf(tokenizer.kind()));
      styled = tokenizer.position() + tokenizer.length();
    }
    // Bytes after an embedded NUL character keep the plain style.
    if (styled < text.size()) setStyling(static_cast<int>(text.size() - styled), Identifier);
    // The null token has been scanned by now, and that scan clears every range but an open brace
    // comment, so the stored state is 0 or 1.
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                      static_cast<long>(tokenizer.range()));
  }
}

}  // namespace veltra::shell
