#pragma once

#include <iosfwd>

#include "util/user_interface.h"

namespace veltra::cli {

// Messages go to a stream (stderr) a line each; questions are answered by a flag given on
// the command line, and are printed with the answer so a script's log shows them.
class ConsoleUi : public util::UserInterface {
 public:
  ConsoleUi(std::ostream& messages, bool answerYes);
  void showMessage(std::string_view text) override;
  bool confirm(std::string_view question) override;

 private:
  std::ostream& messages_;
  bool answerYes_;
};

}  // namespace veltra::cli
