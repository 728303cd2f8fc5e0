#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compiler/operand.h"
#include "util/user_interface.h"

namespace veltra::compiler {

// A fatal scanner error; its message starts with "LexLib: ".
class ScannerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Longest-match scanner over the whole source held in memory. A token is the longest text
// a rule accepts; what a rule reads past it is always the text right after the token, so
// giving that back is only moving the read position back.
class Scanner {
 public:
  static constexpr size_t kMaxLexema = 255;

  Scanner(std::vector<std::string>& mensajes, util::UserInterface& ui);

  // The single-byte text of the program; lines end with CR LF.
  void setSource(std::string text) { source_ = std::move(text); }
  const std::string& source() const { return source_; }

  // Clears the message list and every counter.
  void reset();

  // The next token number, 0 at the end of input.
  int nextToken();

  // The token's value, which the parser copies; only Nombre and Linea are ever set.
  const TOperando& value() const { return value_; }

  // Characters read and not given back.
  int64_t consumed() const { return static_cast<int64_t>(position_); }
  int lines() const { return lines_; }

 private:
  [[noreturn]] void overflow(size_t start);
  void skipComment(size_t from);
  int illegal(size_t start);

  std::vector<std::string>& mensajes_;
  util::UserInterface& ui_;
  std::string source_;
  size_t position_ = 0;  // of the next character to read, at most source_.size()
  int lines_ = 0;
  bool atEnd_ = false;
  TOperando value_;
};

}  // namespace veltra::compiler
