#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltra::compiler {

// Keeps the buffers of the panes' lines between compilations, so that recompiling a
// program of about the same size builds its trace and listings without allocating:
// the IDE and the CLI keep one compiler and recompile it again and again.
class LineRecycler {
 public:
  // Keeps the heap buffers of the lines and empties the pane.
  void reclaim(std::vector<std::string>& pane);

  // An empty line with room for a usual line, on a kept buffer when there is one.
  std::string take();

  // Appends a line holding text to the pane: a short one needs no buffer, a longer one
  // goes on a kept one.
  void add(std::vector<std::string>& pane, std::string_view text);

 private:
  std::vector<std::string> spare_;
};

}  // namespace veltra::compiler
