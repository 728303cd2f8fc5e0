#include "compiler/line_recycler.h"

#include <utility>

namespace veltra::compiler {

namespace {

// What a string holds without a heap buffer of its own.
const size_t kInlineCapacity = std::string().capacity();
// Room for nearly every line, so a kept buffer seldom has to grow for its next line.
constexpr size_t kLineCapacity = 47;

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

void LineRecycler::add(std::vector<std::string>& pane, std::string_view text) {
  if (text.size() <= kInlineCapacity) {
    pane.emplace_back(text);
  } else {
    pane.push_back(take());
    pane.back().assign(text);
  }
}

}  // namespace veltra::compiler
