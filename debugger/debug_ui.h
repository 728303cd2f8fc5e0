#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "util/user_interface.h"

namespace veltra::debugger {

// What the debugger engines need from their host: the active editor's marks, the repaint
// of the panels they fill, the main window's timer, fixed waits and an input box. The IDE's
// main window implements it, the CLI and the tests too.
class DebugUi : public util::UserInterface {
 public:
  // Editor marks; they act on the active window only when it is an editor.
  // Caret to column 1 of the line, scrolling the editor to it.
  virtual void IrALinea(int linea) = 0;
  // Replaces the gutter marks of a line (never 0) by glyph number `glyph`; -1 only clears.
  virtual void PonerMarcaLinea(int linea, int glyph) = 0;
  // A line whose breakpoint colour changed.
  virtual void repaintLine(int /*linea*/) {}

  // The debug panel's model (labels, status bar, ZUR and watch grids, buttons) changed.
  virtual void panelChanged() {}
  // The EEPROM grid or its button caption changed.
  virtual void eepromChanged() {}
  // The main window's caption.
  virtual void setCaption(std::string_view /*text*/) {}

  // The monitor's timer: one tick after the given time; stopTimer cancels a pending tick.
  // Ticks never overlap: the next is only scheduled when a tick has ended.
  virtual void scheduleTick(std::chrono::milliseconds after) = 0;
  virtual void stopTimer() = 0;

  // A fixed wait between commands; a window keeps its queue running meanwhile.
  virtual void wait(std::chrono::milliseconds time) = 0;

  // An input box; nullopt when cancelled.
  virtual std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                              std::string_view initial) = 0;
};

}  // namespace veltra::debugger
