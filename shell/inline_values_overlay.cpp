/*
 * Paints short texts after the ends of source lines on a transparent child of the editor's
 * viewport. setTexts stores the map and asks for a repaint; paintEvent asks the editor for each
 * line's pixel position every time, so no coordinates are kept that could go stale. Editor updates
 * trigger repaints, and the event filter copies viewport resizes.
 */
#include "shell/inline_values_overlay.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPainter>

#include "shell/editor_marks.h"

namespace veltra::shell {

InlineValuesOverlay* InlineValuesOverlay::of(QsciScintilla* editor) {
  // The viewport owns the overlay and doubles as its registry, so a second call finds the same
  // object.
  if (auto* overlay = editor->viewport()->findChild<InlineValuesOverlay*>()) return overlay;
  return new InlineValuesOverlay(editor);
}

InlineValuesOverlay::InlineValuesOverlay(QsciScintilla* editor)
    : QWidget(editor->viewport()), editor_(editor) {
  setObjectName(QStringLiteral("ValoresEnCodigo"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(editor->viewport()->rect());
  editor->viewport()->installEventFilter(this);
  connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { update(); });
  show();
}

void InlineValuesOverlay::setTexts(std::map<int, QString> texts) {
  if (texts == texts_) return;
  texts_ = std::move(texts);
  update();
}

bool InlineValuesOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_->viewport() && event->type() == QEvent::Resize) {
    setGeometry(editor_->viewport()->rect());
  }
  return QWidget::eventFilter(watched, event);
}

void InlineValuesOverlay::paintEvent(QPaintEvent*) {
  if (texts_.empty()) return;
  QPainter painter(this);
  QFont font = editor_->lexer() != nullptr ? editor_->lexer()->defaultFont() : editor_->font();
  font.setItalic(true);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  for (const auto& [line, text] : texts_) {
    if (line < 1 || line > editor_->lines()) continue;
    // Light on a breakpoint's red, grey elsewhere.
    painter.setPen(EditorMarks::hasBreakpoint(editor_, line) ? QColor(0xFF, 0xF0, 0xB0)
                                                             : QColor(0x70, 0x70, 0xA0));
    const long end = editor_->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line - 1);
    const int x = static_cast<int>(
        editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, end));
    const int y = static_cast<int>(
        editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, end));
    const int h = static_cast<int>(editor_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT,
                                                          static_cast<unsigned long>(line - 1)));
    // Skips lines scrolled out of view: with h 16, a y of -20 gives -4 and is dropped, while -10
    // gives 6 and still shows partly.
    if (y + h < 0 || y > height()) continue;
    painter.drawText(QRect(x + 3 * metrics.horizontalAdvance(QLatin1Char(' ')), y, width(), h),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
  }
}

}  // namespace veltra::shell
