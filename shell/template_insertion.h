#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltra::shell {

// A template ready to go in at the caret: the text to insert and, when the template held
// a "|" mark, where the caret goes afterwards (line and column counted from 1).
struct PreparedTemplate {
  std::string text;
  std::optional<int> caretLine;
  int caretColumn = 0;
};

// Indents every line after the first by column - 1 blanks, removes the first "|" and works
// out the caret it marks, and joins the lines with the given line break.
PreparedTemplate prepareTemplate(std::string_view text, int column, int line,
                                 std::string_view lineBreak = "\r\n");

}  // namespace veltra::shell
