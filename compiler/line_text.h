#pragma once

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/line_recycler.h"

namespace veltra::compiler {

// A pane line assembled in a stack buffer: the pieces are plain copies and the finished
// line is copied once, onto a kept buffer. A line that outgrows the buffer (only an
// unusually long name can) continues in a string.
class LineText {
 public:
  void clear() {
    size_ = 0;
    long_.clear();
  }
  LineText& put(std::string_view text) {
    if (long_.empty() && text.size() <= sizeof buf_ - size_) {
      size_ += text.copy(buf_ + size_, text.size());  // an empty view may hold no data
    } else {
      if (long_.empty()) long_.assign(buf_, size_);
      long_.append(text);
    }
    return *this;
  }
  LineText& number(int64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, std::end(digits), value).ptr;
    return put({digits, static_cast<size_t>(end - digits)});
  }

  void addTo(std::vector<std::string>& pane, LineRecycler& lineas) const {
    lineas.add(pane, long_.empty() ? std::string_view(buf_, size_) : long_);
  }

 private:
  char buf_[128];
  size_t size_ = 0;
  std::string long_;  // the whole line once it no longer fits buf_
};

}  // namespace veltra::compiler
