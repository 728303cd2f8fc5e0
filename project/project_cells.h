#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veltra::project {

// The cells of the project file's tables: keys "<Prefix><column>_<row>" of one section
// ("Char1_5", "Tempo3_2"), gathered in one pass over the section's entries. A project has
// thousands of cells and few of them set, so asking for each by its key would be most of
// the time of opening one. As for every key of the file, prefixes compare ignoring ASCII
// case and the first of two equal keys counts.
class ProjectCells {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  explicit ProjectCells(const Entries& entries);

  // The cells of one table: (column, row) to the value.
  using Table = std::map<std::pair<int, size_t>, std::string>;
  // The table of a prefix, or null when the section has none of its cells.
  const Table* table(std::string_view prefix) const;

  // One cell's value, or an empty text.
  static const std::string& cell(const Table* table, int column, size_t row);

 private:
  std::unordered_map<std::string, Table> tables_;
};

}  // namespace veltra::project
