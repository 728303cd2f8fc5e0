/*
 * Prints messages and questions on one stream and never waits for input: confirm returns the
 * answer fixed at construction and prints it after the question.
 */
#include "cli/console_ui.h"

#include <ostream>

#include "cli/console_text.h"

namespace veltra::cli {

ConsoleUi::ConsoleUi(std::ostream& messages, bool answerYes)
    : messages_(messages), answerYes_(answerYes) {}

void ConsoleUi::showMessage(std::string_view text) {
  messages_ << TextoConsola(text) << '\n';
}

bool ConsoleUi::confirm(std::string_view question) {
  messages_ << TextoConsola(question) << (answerYes_ ? " Sí" : " No") << '\n';
  return answerYes_;
}

}  // namespace veltra::cli
