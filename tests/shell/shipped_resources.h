#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltra::shell::testing {

// The files that ship beside the IDE, as in the source tree.
std::filesystem::path resourcesDir();
std::string readText(const std::filesystem::path& file);

// Compiles a program (UTF-8 text) against the example project "deposito", as the IDE
// would with that project open. Empty when it compiles, else the compiler's first message.
std::optional<std::string> compileAgainstExampleProject(std::string_view utf8Source);

}  // namespace veltra::shell::testing
