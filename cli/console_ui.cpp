#include "cli/console_ui.h"

#include <ostream>

namespace veltra::cli {

ConsoleUi::ConsoleUi(std::ostream& messages, bool answerYes)
    : messages_(messages), answerYes_(answerYes) {}

void ConsoleUi::showMessage(std::string_view text) {
  messages_ << text << '\n';
}

bool ConsoleUi::confirm(std::string_view question) {
  messages_ << question << (answerYes_ ? " Sí" : " No") << '\n';
  return answerYes_;
}

}  // namespace veltra::cli
