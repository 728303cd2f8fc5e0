/*
 * Keeps a list with the most recent text first and no duplicates; an empty text changes nothing.
 */
#include "shell/search_state.h"

#include <algorithm>

namespace veltra::shell {

void pushHistory(std::vector<std::string>& history, std::string_view text) {
  if (text.empty()) return;
  std::erase(history, std::string(text));
  history.insert(history.begin(), std::string(text));
  if (history.size() > SearchState::kHistorial) history.resize(SearchState::kHistorial);
}

}  // namespace veltra::shell
