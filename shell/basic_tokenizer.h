#pragma once

#include <cstddef>
#include <string_view>

namespace veltra::shell {

// Token kinds of the editor's BASIC colouring, numbered as the highlighter stores them.
enum class TokenKind { Comment = 0, Identifier, Keyword, Null, Space, String, Test, Other };

// What a line leaves open for the next one.
enum class RangeState { None = 0, BraceComment, QuoteComment, String };

// True for the 22 words the editor colours as keywords, in any letter case.
bool isBasicKeyword(std::string_view word);

// The per-line tokenizer of the editor's colouring. It works on the bytes of one line
// (UTF-8; a multi-byte character is one "other" token) and shares nothing with the
// compiler's scanner: it only decides colours.
class BasicTokenizer {
 public:
  // Starts a line: the position goes back to 0 and the first token is scanned.
  void setLine(std::string_view line);
  void next();
  bool eol() const { return kind_ == TokenKind::Null; }

  TokenKind kind() const { return kind_; }
  size_t position() const { return start_; }
  size_t length() const { return end_ - start_; }
  std::string_view text() const { return line_.substr(start_, end_ - start_); }

  RangeState range() const { return range_; }
  void setRange(RangeState range) { range_ = range; }
  void resetRange() { range_ = RangeState::None; }

 private:
  void scan();
  void braceComment();
  void delimited(char quote, TokenKind kind, RangeState unclosed);
  char at(size_t index) const { return index < line_.size() ? line_[index] : '\0'; }

  std::string_view line_;
  size_t start_ = 0;
  size_t end_ = 0;
  TokenKind kind_ = TokenKind::Null;
  RangeState range_ = RangeState::None;
};

}  // namespace veltra::shell
