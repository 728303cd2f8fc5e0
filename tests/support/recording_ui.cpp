/*
 * Stores each text as its own string, in call order, and replies without waiting.
 */
#include "tests/support/recording_ui.h"

namespace veltra::testing {

void RecordingUi::showMessage(std::string_view text) {
  messages.emplace_back(text);
}

bool RecordingUi::confirm(std::string_view question) {
  questions.emplace_back(question);
  return answer;
}

}  // namespace veltra::testing
