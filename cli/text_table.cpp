/*
 * Collects rows and prints them in aligned columns: print measures every cell first and writes
 * only when all widths are known.
 */
#include "cli/text_table.h"

#include <algorithm>

#include "util/text_encoding.h"

namespace veltra::cli {

TextTable::TextTable(std::vector<std::string> header) : header_(std::move(header)) {}

void TextTable::addRow(std::vector<std::string> cells) {
  // Short rows gain empty cells and long ones are cut, so print can index widths by any cell's
  // position.
  cells.resize(header_.size());
  rows_.push_back(std::move(cells));
}

void TextTable::print(std::ostream& out, const std::string& indent) const {
  std::vector<size_t> widths(header_.size());
  for (size_t c = 0; c < header_.size(); ++c) widths[c] = util::displayWidth(header_[c]);
  for (const auto& row : rows_) {
    for (size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], util::displayWidth(row[c]));
    }
  }
  auto printRow = [&](const std::vector<std::string>& cells) {
    std::string line = indent;
    for (size_t c = 0; c < cells.size(); ++c) {
      line += cells[c];
      if (c + 1 < cells.size()) {
        // Padding counts displayed characters, not bytes: "Días" in a column 6 wide gets 2 + 2
        // spaces.
        line.append(widths[c] - util::displayWidth(cells[c]) + 2, ' ');
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  };
  printRow(header_);
  for (const auto& row : rows_) printRow(row);
}

}  // namespace veltra::cli
