#pragma once

#include <string_view>

namespace veltra::util {

// What the engines need from whoever hosts them: the IDE answers with dialogs,
// the CLI with stderr and flags, tests with a recorder.
class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A modal message box with the system's exact text.
  virtual void showMessage(std::string_view text) = 0;

  // A Yes/No confirmation; true only for Yes.
  virtual bool confirm(std::string_view question) = 0;

  // "Let the message queue run" between long steps; nothing to do headless.
  virtual void processEvents() {}

  // Puts a text on the clipboard; hosts without one ignore it.
  virtual void copyToClipboard(std::string_view /*text*/) {}
};

}  // namespace veltra::util
