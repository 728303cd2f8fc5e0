#pragma once

#include <vector>

namespace veltra::shell {

// Numbers of the untitled documents: a new one takes the lowest free number from 1.
class UntitledNumbers {
 public:
  int take();
  void release(int number);

 private:
  std::vector<bool> used_;  // index n - 1 for number n
};

}  // namespace veltra::shell
