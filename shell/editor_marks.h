#pragma once

#include <array>
#include <cstdint>

class QsciScintilla;

namespace veltra::shell {

// The debugger's marks in an editor: the current-instruction glyph with a tinted line, and
// breakpoint lines in white on red with a dot in a clickable symbol margin. Lines are
// 1-based, as the debugger counts them.
class EditorMarks {
 public:
  // Defines the markers and the symbol margin once per editor.
  static void configure(QsciScintilla* editor);

  // PonerMarcaLinea: replaces the line's glyph by glyph number `glyph` (1 is the current
  // instruction); -1 only clears. Breakpoint colours stay.
  static void setGlyph(QsciScintilla* editor, int line, int glyph);
  static bool hasGlyph(QsciScintilla* editor, int line);

  // Draws the breakpoint lines of the table (0 = empty slot) and nothing else.
  static void showBreakpoints(QsciScintilla* editor, const std::array<int32_t, 5>& lines);
  static bool hasBreakpoint(QsciScintilla* editor, int line);
  // Shows the caret line's tint except on a breakpoint line; run when the caret moves.
  static void followCaret(QsciScintilla* editor);

  // The clickable margin that toggles breakpoints.
  static constexpr int kMargin = 1;
};

}  // namespace veltra::shell
