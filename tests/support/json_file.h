#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/temp_dir.h"

namespace veltra::testing {

// A JSON document from text or a file; a discarded value (is_discarded()) when it is none.
inline nlohmann::json ParseJson(const std::string& text) {
  return nlohmann::json::parse(text, nullptr, false);
}
inline nlohmann::json ReadJson(const std::filesystem::path& file) {
  return ParseJson(TempDir::read(file));
}

}  // namespace veltra::testing
