#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace veltra::shell {

// Where the IDE finds what ships beside it: the settings file, the help pages, the
// auto-completion templates and the release notes.
struct ShellPaths {
  std::filesystem::path programFolder;
  std::filesystem::path settingsFile;
  std::string helpFolder;  // the "Main"/"ayuda" fragment, e.g. "help/"

  // The paths of a program at this executable path: its shipped files beside it or in
  // ../share/veltra, its settings file (its name with ".ini") there or, when that cannot be
  // written, the user's copy.
  static ShellPaths besideExecutable(const std::filesystem::path& executable);

  // Program folder + help folder + page + ".html".
  std::filesystem::path helpPage(std::string_view page) const;
  std::filesystem::path templatesFile() const;
  std::filesystem::path releaseNotes() const { return programFolder / "NOVEDADES.TXT"; }
  std::filesystem::path examplesFolder() const { return programFolder / "ejemplos"; }
};

// "varios"/"Panel1" and "Panel2": 200 when not an integer, at least 50.
int panelSizeFromSetting(std::string_view text);

}  // namespace veltra::shell
