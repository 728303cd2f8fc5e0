#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltra::util {

// Writes the whole content to a temporary file beside the target and renames it over the
// target, so a crash or a full disk never leaves half a file. A symbolic link is followed,
// and an existing file keeps its permissions. Returns an error description on failure.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content);

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

}  // namespace veltra::util
