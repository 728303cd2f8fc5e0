#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltra::shell {

// The search settings shared by every document for the program run.
struct SearchState {
  static constexpr size_t kHistorial = 10;

  bool backwards = false;  // "Hacia Arriba"
  bool caseSensitive = false;
  bool fromCaret = false;  // "Desde el cursor"
  bool selectedOnly = false;
  bool wholeWords = false;
  std::string text;
  std::vector<std::string> history;
  std::string replaceText;
  std::vector<std::string> replaceHistory;
};

// Moves (or inserts) the text to the front of a history kept at ten entries.
void pushHistory(std::vector<std::string>& history, std::string_view text);

}  // namespace veltra::shell
