#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace veltra::cli {

// Rows of UTF-8 cells printed in columns aligned by character count.
class TextTable {
 public:
  explicit TextTable(std::vector<std::string> header);
  void addRow(std::vector<std::string> cells);
  bool empty() const { return rows_.empty(); }
  void print(std::ostream& out, const std::string& indent = "  ") const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace veltra::cli
