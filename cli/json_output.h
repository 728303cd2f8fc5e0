#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

namespace veltra::cli {

using Json = nlohmann::ordered_json;

// One JSON document for scripts, indented; a text that is not UTF-8 never stops it.
inline void PrintJson(std::ostream& out, const Json& json) {
  out << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

// One JSON object on one line (a stream of samples).
inline void PrintJsonLine(std::ostream& out, const Json& json) {
  out << json.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace veltra::cli
