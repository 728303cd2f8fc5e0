#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace veltra::compiler {

// Texts made during one compilation (names upper-cased, labels, counts), kept in blocks
// that never move, so views of them stay valid until clear(), which keeps the blocks for
// the next compilation.
class TextStore {
 public:
  // Room for n characters, to be written by the caller.
  char* allocate(size_t n) {
    if (block_ == blocks_.size() || used_ + n > blocks_[block_].size) {
      if (block_ < blocks_.size()) ++block_;
      while (block_ < blocks_.size() && blocks_[block_].size < n) ++block_;
      if (block_ == blocks_.size()) {
        const size_t size = std::max(n, kBlock);
        blocks_.push_back({std::make_unique<char[]>(size), size});
      }
      used_ = 0;
    }
    char* at = blocks_[block_].data.get() + used_;
    used_ += n;
    return at;
  }

  std::string_view keep(std::string_view text) {
    char* at = allocate(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }

  void clear() {
    block_ = 0;
    used_ = 0;
  }

 private:
  static constexpr size_t kBlock = 4096;
  struct Block {
    std::unique_ptr<char[]> data;
    size_t size;
  };
  std::vector<Block> blocks_;
  size_t block_ = 0;  // the block being filled; blocks_.size() before the first
  size_t used_ = 0;
};

}  // namespace veltra::compiler
