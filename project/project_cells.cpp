/*
 * Sorts a section's entries into one table per lower-cased prefix, so that a cell is later found
 * by column and row without composing its key. Entries whose key does not have the form of a cell
 * are skipped silently.
 */
#include "project/project_cells.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace veltra::project {

namespace {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// A number written as a cell key writes it: digits without a sign or leading zeros.
template <typename Number>
bool readNumber(std::string_view text, Number& number) {
  // "0" passes but "05" does not, so two spellings of a number cannot land on the same cell.
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

ProjectCells::ProjectCells(const Entries& entries) {
  for (const auto& [key, value] : entries) {
    // In "Char1_5" the digit is at 4 and the underscore at 5, giving prefix "char", column 1, row
    // 5.
    const size_t digits = key.find_first_of("0123456789");
    const size_t underscore = key.find('_', digits);
    if (digits == 0 || digits == std::string::npos || underscore == std::string::npos) continue;
    const std::string_view text(key);
    int column = 0;
    size_t row = 0;
    if (!readNumber(text.substr(digits, underscore - digits), column) ||
        !readNumber(text.substr(underscore + 1), row)) {
      continue;
    }
    // try_emplace leaves an existing cell alone, which is what makes the first of two equal keys
    // count.
    tables_[lowerAscii(text.substr(0, digits))].try_emplace({column, row}, value);
  }
}

const ProjectCells::Table* ProjectCells::table(std::string_view prefix) const {
  const auto it = tables_.find(lowerAscii(prefix));
  return it == tables_.end() ? nullptr : &it->second;
}

const std::string& ProjectCells::cell(const Table* table, int column, size_t row) {
  // Static, so the reference returned for an absent cell outlives the call.
  static const std::string kNone;
  if (table == nullptr) return kNone;
  const auto it = table->find({column, row});
  return it == table->end() ? kNone : it->second;
}

}  // namespace veltra::project
