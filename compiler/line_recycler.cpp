#include "compiler/line_recycler.h"

#include <utility>

namespace veltra::compiler {

namespace {

// Room for nearly every line, so a kept buffer seldom has to grow for its next line.
constexpr size_t kLineCapacity = 63;

}  // namespace

void LineRecycler::reclaim(std::vector<std::string>& pane) {
  for (std::string& line : pane) {
    // A smaller buffer would only be replaced by the next take().
    if (line.capacity() >= kLineCapacity) spare_.push_back(std::move(line));
  }
  pane.clear();
}

std::string LineRecycler::take() {
  std::string line;
  if (!spare_.empty()) {
    line = std::move(spare_.back());
    spare_.pop_back();
    line.clear();
  }
  line.reserve(kLineCapacity);
  return line;
}

}  // namespace veltra::compiler
