#pragma once

#include <string_view>

#include "util/user_interface.h"

namespace veltra::fuzz {

// Messages go nowhere and every question is answered No: the targets look for crashes.
class SilentUi : public util::UserInterface {
 public:
  void showMessage(std::string_view) override {}
  bool confirm(std::string_view) override { return false; }
};

}  // namespace veltra::fuzz
