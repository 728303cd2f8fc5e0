#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/ini_file.h"

namespace veltra::shell {

// The recently used files: at most five full names, the most recent first, no two equal
// ignoring case. Stored in the settings file as "MRUFiles"/"MRUFile1".."MRUFile5".
class RecentFiles {
 public:
  static constexpr size_t kMaximo = 5;

  void add(std::string_view file);
  void remove(std::string_view file);
  const std::vector<std::string>& files() const { return files_; }

  // Reads key 5 down to key 1, each put at the front, so key 1 ends first.
  void load(const util::IniFile& ini);
  // Writes the five keys; the key of an empty slot is deleted.
  void save(util::IniFile& ini) const;

 private:
  std::vector<std::string> files_;
};

}  // namespace veltra::shell
