#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compiler/operand.h"
#include "compiler/text_store.h"
#include "util/user_interface.h"

namespace veltra::compiler {

// A fatal scanner error; its message starts with "LexLib: ". It stands at the start of the
// lexeme that overflowed.
class ScannerError : public std::runtime_error {
 public:
  ScannerError(const std::string& message, int32_t linea, int32_t columna)
      : std::runtime_error(message), linea(linea), columna(columna) {}
  int32_t linea;
  int32_t columna;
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

  // The token's value, which the parser copies: its text (in the source, or in the
  // scanner's store when it differs from it), line and column. Valid until the next reset.
  const Valor& value() const { return value_; }

  // Characters read and not given back.
  int64_t consumed() const { return static_cast<int64_t>(position_); }
  int lines() const { return lines_; }

  // Where the last token returned starts (a line end stands where its line's text ends);
  // the end of input stands at the end of the text.
  int32_t tokenLine() const { return tokenLine_; }
  int32_t tokenColumn() const { return tokenColumn_; }
  bool atEnd() const { return atEnd_; }

 private:
  [[noreturn]] void overflow(size_t start);
  void skipComment(size_t from);
  int illegal(size_t start);
  void markToken(size_t start);

  std::vector<std::string>& mensajes_;
  util::UserInterface& ui_;
  std::string source_;
  size_t position_ = 0;  // of the next character to read, at most source_.size()
  int lines_ = 0;
  size_t lineStart_ = 0;  // position of the current line's first character
  int32_t tokenLine_ = 1;
  int32_t tokenColumn_ = 1;
  bool atEnd_ = false;
  Valor value_;
  TextStore texts_;  // names upper-cased, literals with a CR
};

}  // namespace veltra::compiler
