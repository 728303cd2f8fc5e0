#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace veltra::util {

// The folder of the files a program ships with (settings, help, examples, templates): beside
// the program when its settings file is there (the build tree), else ../share/veltra (an
// installed program in PREFIX/bin). The program folder when neither has it.
std::filesystem::path shippedFilesFolder(const std::filesystem::path& programFolder,
                                         std::string_view settingsName);

// True when a file can be replaced in place: the file and its folder are writable (saves go
// through a temporary file in the same folder).
bool canReplaceInPlace(const std::filesystem::path& file);

// The per-user configuration folder: $XDG_CONFIG_HOME/veltra, else ~/.config/veltra; empty
// when neither is known.
std::filesystem::path perUserConfigFolder();

// The settings file to use: the shipped one when it can be written (or is missing, so its
// message shows), else the per-user copy of it, made from the shipped one on first use.
// When the copy cannot be made the shipped file is used, read-only.
std::filesystem::path usableSettingsFile(
    const std::filesystem::path& shipped,
    const std::function<bool(const std::filesystem::path&)>& writable = canReplaceInPlace);

}  // namespace veltra::util
