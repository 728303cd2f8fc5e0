/*
 * Keeps the list ordered by removing a name's old entry before inserting it at the front.
 */
#include "shell/recent_files.h"

#include <algorithm>

namespace veltra::shell {

namespace {

constexpr const char* kSection = "MRUFiles";

std::string keyOf(size_t number) {
  return "MRUFile" + std::to_string(number);
}

}  // namespace

void RecentFiles::remove(std::string_view file) {
  std::erase_if(files_, [&](const std::string& f) { return util::equalsIgnoringCase(f, file); });
}

void RecentFiles::add(std::string_view file) {
  if (file.empty()) return;
  remove(file);
  files_.insert(files_.begin(), std::string(file));
  if (files_.size() > kMaximo) files_.resize(kMaximo);
}

void RecentFiles::load(const util::IniFile& ini) {
  files_.clear();
  // add skips empty values, so gaps between keys close up. Stopping at 1 also keeps the unsigned
  // counter from wrapping below zero.
  for (size_t n = kMaximo; n >= 1; --n) add(ini.value(kSection, keyOf(n)));
}

void RecentFiles::save(util::IniFile& ini) const {
  for (size_t n = 1; n <= kMaximo; ++n) {
    if (n <= files_.size())
      ini.set(kSection, keyOf(n), files_[n - 1]);
    else
      ini.remove(kSection, keyOf(n));
  }
}

}  // namespace veltra::shell
