/*
 * Chooses which copy of a shipped file the program works with. shippedFilesFolder finds where the
 * files lie, and usableSettingsFile decides between the shipped settings and a copy in
 * perUserConfigFolder. Existence checks use error codes, so a path that cannot be examined counts
 * as absent instead of throwing.
 */
#include "util/program_files.h"

#include <unistd.h>

#include <cstdlib>

#include "util/atomic_write.h"

namespace veltra::util {

namespace fs = std::filesystem;

fs::path shippedFilesFolder(const fs::path& programFolder, std::string_view settingsName) {
  std::error_code ec;
  if (fs::exists(programFolder / settingsName, ec)) return programFolder;
  const fs::path shared = programFolder.parent_path() / "share" / "veltra";
  if (fs::exists(shared / settingsName, ec)) return shared;
  return programFolder;
}

bool canReplaceInPlace(const fs::path& file) {
  std::error_code ec;
  // Links are resolved because writeFileAtomically puts its temporary file beside the real target.
  fs::path target = fs::weakly_canonical(file, ec);
  if (ec) target = file;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return ::access(target.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path perUserConfigFolder() {
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return fs::path(xdg) / "veltra";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return fs::path(home) / ".config" / "veltra";
  }
  return {};
}

fs::path usableSettingsFile(const fs::path& shipped,
                            const std::function<bool(const fs::path&)>& writable) {
  std::error_code ec;
  if (!fs::exists(shipped, ec) || writable(shipped)) return shipped;
  const fs::path folder = perUserConfigFolder();
  if (folder.empty()) return shipped;
  const fs::path copy = folder / shipped.filename();
  if (fs::exists(copy, ec)) return copy;
  // The error is not looked at here: without the folder the write below fails and the shipped path
  // is returned.
  fs::create_directories(folder, ec);
  const auto content = readWholeFile(shipped);
  // writeFileAtomically returns an error text, so a value means failure.
  if (!content || writeFileAtomically(copy, *content)) return shipped;
  return copy;
}

}  // namespace veltra::util
