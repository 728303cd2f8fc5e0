/*
 * Works out file locations from the executable's path and reads panel sizes from settings text.
 */
#include "shell/shell_paths.h"

#include <algorithm>

#include "util/program_files.h"
#include "util/strict_int.h"

namespace veltra::shell {

ShellPaths ShellPaths::besideExecutable(const std::filesystem::path& executable) {
  ShellPaths paths;
  std::filesystem::path settingsName = executable.filename();
  settingsName.replace_extension(".ini");
  paths.programFolder = util::shippedFilesFolder(executable.parent_path(), settingsName.string());
  paths.settingsFile = util::usableSettingsFile(paths.programFolder / settingsName);
  return paths;
}

std::filesystem::path ShellPaths::helpPage(std::string_view page) const {
  std::string path = programFolder.string();
  if (!path.empty() && path.back() != '/') path += '/';
  // helpFolder must bring its own trailing slash: "/opt/v", "help/" and "x" give
  // "/opt/v/help/x.html".
  return path + helpFolder + std::string(page) + ".html";
}

std::filesystem::path ShellPaths::templatesFile() const {
  // Only the name comes from settingsFile: its folder may be the user's, while the templates are
  // looked up in the program folder.
  std::filesystem::path file = programFolder / settingsFile.filename();
  return file.replace_extension(".dci");
}

int panelSizeFromSetting(std::string_view text) {
  return std::max(50, util::intOr(text, 200));
}

}  // namespace veltra::shell
