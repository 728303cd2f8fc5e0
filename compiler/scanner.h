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

// Longest-match scanner over the whole source held in memory. Characters given back go
// to a push-back buffer and are read again first; the counters follow every read.
class Scanner {
 public:
  static constexpr size_t kMaxLexema = 255;
  static constexpr size_t kMaxDevueltos = 32768;

  Scanner(std::vector<std::string>& mensajes, util::UserInterface& ui);

  // The single-byte text of the program; lines end with CR LF.
  void setSource(std::string text) { source_ = std::move(text); }
  const std::string& source() const { return source_; }

  // Clears the message list and every counter and buffer.
  void reset();

  // The next token number, 0 at the end of input.
  int nextToken();

  // What the parser copies when it shifts a token.
  const TOperando& value() const { return value_; }
  // The token's value handed to the parser; only Nombre and Linea are ever set, and
  // both are set again for the next token.
  TOperando takeValue() { return std::move(value_); }

  int64_t consumed() const { return consumed_; }
  int lines() const { return lines_; }

 private:
  enum class State {
    Start,
    Ident,
    Number,
    NumberDot,
    Real,
    Dot,
    Gt,
    Lt,
    Star,
    Text,
    TextBackslash,
    Final
  };
  struct Step {
    bool exists = false;
    State next = State::Final;
    int rule = 0;  // rule complete after this character, 0 = none
  };

  Step step(State state, unsigned char ch) const;
  size_t readChar();
  void pushBack(size_t position);
  char charAt(size_t position) const;
  void append(size_t position);
  void skipComment();
  int returnToken(int token);
  int keywordOrIdentifier();

  std::vector<std::string>& mensajes_;
  util::UserInterface& ui_;
  std::string source_;
  size_t readPosition_ = 0;
  std::vector<size_t> pushedBack_;  // source positions, last pushed first read
  int64_t consumed_ = 0;
  int lines_ = 0;
  int64_t lastCountedLineFeed_ = -1;  // a line feed read again is counted once
  std::string lexeme_;
  std::vector<size_t> lexemePositions_;
  bool atEnd_ = false;
  TOperando value_;
};

}  // namespace veltra::compiler
