/*
 * Prepares a template for insertion at the caret: the text is split into lines, indented, stripped
 * of its caret mark and joined again.
 */
#include "shell/template_insertion.h"

#include <vector>

namespace veltra::shell {

namespace {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A "\r\n" pair counts as one break, not two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

PreparedTemplate prepareTemplate(std::string_view text, int column, int line,
                                 std::string_view lineBreak) {
  const int indent = column - 1;
  std::vector<std::string> lines = splitLines(text);
  // A final line break is dropped: the last line is not followed by one.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  if (indent > 0 && lines.size() >= 2)
    for (size_t i = 1; i < lines.size(); ++i) lines[i].insert(0, static_cast<size_t>(indent), ' ');

  PreparedTemplate prepared;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t mark = lines[i].find('|');
    if (mark == std::string::npos) continue;
    lines[i].erase(mark, 1);
    prepared.caretLine = line + static_cast<int>(i);
    // Later lines already hold their padding, so only the first adds the indent: at column 5,
    // "a|b" gives 1 + 1 + 4 = 6, while a second line "|x" gives 4 + 1 = 5.
    prepared.caretColumn = static_cast<int>(mark) + 1 + (i == 0 ? indent : 0);
    break;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) prepared.text += lineBreak;
    prepared.text += lines[i];
  }
  return prepared;
}

}  // namespace veltra::shell
