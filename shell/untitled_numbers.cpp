/*
 * Hands out and takes back document numbers: with 1, 2 and 3 taken, releasing 2 makes the next
 * take return 2.
 */
#include "shell/untitled_numbers.h"

#include <cstddef>

namespace veltra::shell {

int UntitledNumbers::take() {
  for (std::size_t i = 0; i < used_.size(); ++i) {
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<int>(i) + 1;
    }
  }
  used_.push_back(true);
  return static_cast<int>(used_.size());
}

// Numbers outside the range handed out so far are ignored.
void UntitledNumbers::release(int number) {
  if (number >= 1 && static_cast<std::size_t>(number) <= used_.size())
    used_[static_cast<std::size_t>(number) - 1] = false;
}

}  // namespace veltra::shell
