/*
 * Cuts a line into tokens for colouring. next() moves the start to the end of the last token, and
 * scan() chooses the kind by the first byte, leaving comments and strings to braceComment() and
 * delimited(). The range alone survives from line to line, so lines must come in order, or
 * setRange() must be called before setLine().
 */
#include "shell/basic_tokenizer.h"

#include <array>
#include <cctype>

namespace veltra::shell {

namespace {

// Entries must be upper case: isBasicKeyword raises the searched word and not the entry.
constexpr std::array<std::string_view, 22> kKeywords = {
    "IF",    "AND",  "AS",   "DIM",    "CHAR",    "OR",    "TO",   "ENDIF",
    "FOR",   "ELSE", "SUB",  "WEND",   "THEN",    "LONG",  "BYTE", "FLOAT",
    "WHILE", "STEP", "NEXT", "ENDSUB", "INTEGER", "RETURN"};

// Digits don't count, so "A1" becomes the identifier "A" and the other token "1".
bool isWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isLineEnd(char c) {
  return c == '\0' || c == '\r' || c == '\n';
}

// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  // Bytes from 0xF8 up also get here and count as 1, as do 0x80 to 0xC1 at the end.
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

bool isBasicKeyword(std::string_view word) {
  for (std::string_view keyword : kKeywords) {
    if (keyword.size() != word.size()) continue;
    bool same = true;
    for (size_t i = 0; i < word.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(word[i])) == keyword[i];
    if (same) return true;
  }
  return false;
}

void BasicTokenizer::setLine(std::string_view line) {
  // A view is kept, so the caller's bytes must stay alive until the line is finished.
  line_ = line;
  start_ = 0;
  end_ = 0;
  next();
}

void BasicTokenizer::next() {
  start_ = end_;
  scan();
}

void BasicTokenizer::scan() {
  if (range_ == RangeState::BraceComment) {
    braceComment();
    return;
  }
  // An open string or quote comment is dropped here, at the line break's token or the null token,
  // so neither colours the next line.
  range_ = RangeState::None;
  const char c = at(start_);
  end_ = start_ + 1;
  if (start_ >= line_.size() || c == '\0') {
    // The null token has length 0, so calling next() again yields it again.
    end_ = start_;
    kind_ = TokenKind::Null;
  } else if (c == '\n') {
    kind_ = TokenKind::Space;
  } else if (c == '\r') {
    if (at(end_) == '\n') ++end_;
    kind_ = TokenKind::Space;
  } else if (c >= 1 && c <= 32) {
    while (end_ < line_.size() && at(end_) >= 1 && at(end_) <= 32) ++end_;
    kind_ = TokenKind::Space;
  } else if (c == '"') {
    delimited('"', TokenKind::String, RangeState::String);
  } else if (c == '\'') {
    delimited('\'', TokenKind::Comment, RangeState::QuoteComment);
  } else if (c == '{') {
    if (at(start_ + 1) == '/' && at(start_ + 2) == '*') {
      range_ = RangeState::BraceComment;
      end_ = start_ + 3;
      braceComment();
    } else {
      kind_ = TokenKind::Identifier;
    }
  } else if (isWordChar(c)) {
    while (isWordChar(at(end_))) ++end_;
    kind_ = isBasicKeyword(text()) ? TokenKind::Keyword : TokenKind::Identifier;
  } else {
    // The limit stops a character cut off at the line's end from reaching past it.
    end_ = std::min(line_.size(), start_ + utf8Length(static_cast<unsigned char>(c)));
    kind_ = TokenKind::Other;
  }
}

// Runs a brace comment from end_ (or from the token start when continuing a line) up to
// "/*}" or the line end; the line-end characters keep their own tokens.
void BasicTokenizer::braceComment() {
  if (end_ == start_) {
    const char c = at(start_);
    if (start_ >= line_.size() || c == '\0') {
      kind_ = TokenKind::Null;
      return;
    }
    if (c == '\n' || c == '\r') {
      end_ = start_ + 1;
      if (c == '\r' && at(end_) == '\n') ++end_;
      kind_ = TokenKind::Space;
      return;
    }
  }
  kind_ = TokenKind::Comment;
  while (!isLineEnd(at(end_))) {
    if (at(end_) == '/' && at(end_ + 1) == '*' && at(end_ + 2) == '}') {
      end_ += 3;
      range_ = RangeState::None;
      return;
    }
    ++end_;
  }
}

void BasicTokenizer::delimited(char quote, TokenKind kind, RangeState unclosed) {
  kind_ = kind;
  while (!isLineEnd(at(end_))) {
    // The closing quote belongs to the token. A doubled quote isn't an escape: "a""b" gives two
    // strings of 3 bytes each.
    if (at(end_++) == quote) return;
  }
  range_ = unclosed;
}

}  // namespace veltra::shell
