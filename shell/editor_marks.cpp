/*
 * Draws the debugger's marks with QScintilla line markers plus one text indicator. configure has
 * to run first on an editor, because the other methods use the marker numbers it defines. Callers
 * pass 1-based lines, which are range-checked and lowered by one for QScintilla. The marks are
 * kept in the editor itself, so hasGlyph and hasBreakpoint answer by reading markers back.
 */
#include "shell/editor_marks.h"

#include <Qsci/qsciscintilla.h>

namespace veltra::shell {

namespace {

// Marker numbers: backgrounds first, so the breakpoint red is drawn over the tint; the arrow
// last, so a program stopped on a breakpoint shows it over the dot.
constexpr int kFondoActual = 1;
constexpr int kFondoParada = 2;
constexpr int kPunto = 3;
constexpr int kFlecha = 4;
constexpr int kTextoBlanco = 8;  // indicator: white text on breakpoint lines

// In a 10-line editor 1 and 10 pass, while 0 (an empty breakpoint slot) and 11 fail.
bool valid(QsciScintilla* editor, int line) {
  return editor != nullptr && line >= 1 && line <= editor->lines();
}

}  // namespace

void EditorMarks::configure(QsciScintilla* editor) {
  editor->markerDefine(QsciScintilla::Background, kFondoActual);
  editor->setMarkerBackgroundColor(QColor(0xFF, 0xF3, 0xA0), kFondoActual);
  editor->markerDefine(QsciScintilla::Background, kFondoParada);
  editor->setMarkerBackgroundColor(QColor(0xC0, 0x00, 0x00), kFondoParada);
  editor->markerDefine(QsciScintilla::RightArrow, kFlecha);
  editor->setMarkerBackgroundColor(QColor(0x00, 0x80, 0x00), kFlecha);
  editor->setMarkerForegroundColor(QColor(0x00, 0x50, 0x00), kFlecha);
  editor->markerDefine(QsciScintilla::Circle, kPunto);
  editor->setMarkerBackgroundColor(QColor(0xD0, 0x00, 0x00), kPunto);
  editor->setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), kPunto);
  // A background marker leaves the text colour alone, so white text needs an indicator.
  editor->indicatorDefine(QsciScintilla::TextColorIndicator, kTextoBlanco);
  editor->setIndicatorForegroundColor(Qt::white, kTextoBlanco);

  editor->setMarginType(kMargin, QsciScintilla::SymbolMargin);
  editor->setMarginWidth(kMargin, 16);
  // The mask is 16 + 8 = 24: only arrow and dot appear in the margin, while the two backgrounds
  // tint the line.
  editor->setMarginMarkerMask(kMargin, (1 << kFlecha) | (1 << kPunto));
  // Without sensitivity the editor emits no marginClicked.
  editor->setMarginSensitivity(kMargin, true);
}

void EditorMarks::setGlyph(QsciScintilla* editor, int line, int glyph) {
  if (!valid(editor, line)) return;
  // Scintilla stacks repeated adds of one marker, so deleting first keeps a single copy.
  editor->markerDelete(line - 1, kFlecha);
  editor->markerDelete(line - 1, kFondoActual);
  // Any number from 0 up draws the same arrow and tint.
  if (glyph < 0) return;
  editor->markerAdd(line - 1, kFlecha);
  editor->markerAdd(line - 1, kFondoActual);
  editor->ensureLineVisible(line - 1);
}

bool EditorMarks::hasGlyph(QsciScintilla* editor, int line) {
  return valid(editor, line) && (editor->markersAtLine(line - 1) & (1 << kFlecha)) != 0;
}

void EditorMarks::showBreakpoints(QsciScintilla* editor, const std::array<int32_t, 5>& lines) {
  editor->markerDeleteAll(kFondoParada);
  editor->markerDeleteAll(kPunto);
  // The clear and fill calls below act on whichever indicator is current.
  editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kTextoBlanco);
  editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                        editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
  for (const int32_t line : lines) {
    if (!valid(editor, line)) continue;
    editor->markerAdd(line - 1, kFondoParada);
    editor->markerAdd(line - 1, kPunto);
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    // The end position excludes the line break, so only the line's text turns white.
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line - 1);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                          static_cast<unsigned long>(start), end - start);
  }
  // The caret may now be on a line that gained or lost its red.
  followCaret(editor);
}

void EditorMarks::followCaret(QsciScintilla* editor) {
  // The caret line's tint would hide a breakpoint's red: it steps aside on such a line.
  int line = 0;
  int index = 0;
  editor->getCursorPosition(&line, &index);
  editor->setCaretLineVisible(!hasBreakpoint(editor, line + 1));
}

bool EditorMarks::hasBreakpoint(QsciScintilla* editor, int line) {
  return valid(editor, line) && (editor->markersAtLine(line - 1) & (1 << kFondoParada)) != 0;
}

}  // namespace veltra::shell
