#pragma once

#include <string>
#include <vector>

#include "util/user_interface.h"

namespace veltra::testing {

// Records every message and question; answers questions with a preset answer.
class RecordingUi : public util::UserInterface {
 public:
  void showMessage(std::string_view text) override;
  bool confirm(std::string_view question) override;
  void processEvents() override { ++eventPumps; }
  void copyToClipboard(std::string_view text) override { clipboard.emplace_back(text); }

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  bool answer = false;
  int eventPumps = 0;
  std::vector<std::string> clipboard;
};

}  // namespace veltra::testing
