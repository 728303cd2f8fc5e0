#include "compiler/scanner.h"

#include <array>
#include <string_view>

#include "compiler/text.h"
#include "compiler/tokens.h"

namespace veltra::compiler {

namespace {

struct Keyword {
  std::string_view text;
  int token;
};

constexpr std::array<Keyword, 26> kKeywords = {{
    {"DIM", tok::DIM},         {"AS", tok::AS},
    {"IF", tok::IF},           {"ELSE", tok::ELSE},
    {"ENDIF", tok::ENDIF},     {"THEN", tok::THEN},
    {"GOSUB", tok::GOSUB},     {"RETURN", tok::RETURN},
    {"FOR", tok::FOR},         {"TO", tok::TO},
    {"NEXT", tok::NEXT},       {"WHILE", tok::WHILE},
    {"WEND", tok::WEND},       {"SUB", tok::SUB},
    {"ENDSUB", tok::ENDSUB},   {"AND", tok::AND},
    {"OR", tok::OR},           {"STEP", tok::STEP},
    {"CHAR", tok::CHAR},       {"BYTE", tok::BYTE},
    {"INTEGER", tok::INTEGER}, {"FLOAT", tok::FLOAT},
    {"LONG", tok::LONG},       {"PRINT", tok::PRINT},
    {"STRING", tok::STRING},   {"ENVIASMS", tok::ENVIASMS},
}};

// Token of each single-character rule from 6 to 29, by rule number.
int tokenOfRule(int rule) {
  switch (rule) {
    case 4:
      return tok::STRING;
    case 6:
      return tok::COLON;
    case 7:
      return tok::COMMA;
    case 8:
      return tok::NUMBER;
    case 9:
      return tok::DOT;
    case 10:
      return tok::DOTDOT;
    case 11:
      return tok::EQUAL;
    case 12:
      return tok::GE;
    case 13:
      return tok::GT;
    case 14:
      return tok::LBRACKET;
    case 15:
      return tok::LE;
    case 16:
      return tok::LPAREN;
    case 17:
      return tok::LT;
    case 18:
      return tok::NE;
    case 19:
      return tok::RBRACKET;
    case 20:
      return tok::REALNUMBER;
    case 21:
      return tok::RPAREN;
    case 22:
      return tok::SEMICOLON;
    case 23:
      return tok::PERCENT;
    case 24:
      return tok::SLASH;
    case 25:
      return tok::MINUS;
    case 26:
      return tok::TIMES;
    case 27:
      return tok::PLUS;
    case 28:
      return tok::STARSTAR;
    default:
      return tok::ILLEGAL;
  }
}

bool isLetter(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
bool isDigit(unsigned char ch) {
  return ch >= '0' && ch <= '9';
}

}  // namespace

Scanner::Scanner(std::vector<std::string>& mensajes, util::UserInterface& ui)
    : mensajes_(mensajes), ui_(ui) {}

void Scanner::reset() {
  mensajes_.clear();
  readPosition_ = 0;
  pushedBack_.clear();
  consumed_ = 0;
  lines_ = 0;
  lastCountedLineFeed_ = -1;
  lexeme_.clear();
  lexemePositions_.clear();
  atEnd_ = false;
  value_ = TOperando{};
}

char Scanner::charAt(size_t position) const {
  if (position >= source_.size()) return '\0';
  const char ch = source_[position];
  return ch == '\r' ? ' ' : ch;
}

size_t Scanner::readChar() {
  size_t position;
  if (!pushedBack_.empty()) {
    position = pushedBack_.back();
    pushedBack_.pop_back();
  } else {
    position = readPosition_;
    if (readPosition_ < source_.size()) ++readPosition_;
  }
  ++consumed_;
  return position;
}

void Scanner::pushBack(size_t position) {
  if (pushedBack_.size() >= kMaxDevueltos)
    throw ScannerError("LexLib: cuidado input buffer overflow");
  pushedBack_.push_back(position);
  --consumed_;
}

void Scanner::append(size_t position) {
  if (lexeme_.size() >= kMaxLexema) throw ScannerError("LexLib: yytext overflow");
  const char ch = charAt(position);
  lexeme_.push_back(ch);
  lexemePositions_.push_back(position);
  if (ch == '\n' && static_cast<int64_t>(position) > lastCountedLineFeed_) {
    ++lines_;
    lastCountedLineFeed_ = static_cast<int64_t>(position);
  }
}

Scanner::Step Scanner::step(State state, unsigned char ch) const {
  auto to = [](State next, int rule) { return Step{true, next, rule}; };
  switch (state) {
    case State::Start:
      if (ch == 0) return {};
      if (isLetter(ch)) return to(State::Ident, 5);
      if (isDigit(ch)) return to(State::Number, 8);
      switch (ch) {
        case '\'':
          return to(State::Final, 1);
        case '"':
          return to(State::Text, 34);
        case ':':
          return to(State::Final, 6);
        case ',':
          return to(State::Final, 7);
        case '.':
          return to(State::Dot, 9);
        case '=':
          return to(State::Final, 11);
        case '>':
          return to(State::Gt, 13);
        case '[':
          return to(State::Final, 14);
        case '(':
          return to(State::Final, 16);
        case '<':
          return to(State::Lt, 17);
        case ']':
          return to(State::Final, 19);
        case ')':
          return to(State::Final, 21);
        case ';':
          return to(State::Final, 22);
        case '%':
          return to(State::Final, 23);
        case '/':
          return to(State::Final, 24);
        case '-':
          return to(State::Final, 25);
        case '*':
          return to(State::Star, 26);
        case '+':
          return to(State::Final, 27);
        case '\n':
          return to(State::Final, 29);
        case ' ':
          return to(State::Final, 30);
        case '\t':
          return to(State::Final, 31);
        case '\f':
          return to(State::Final, 32);
        case '\r':
          return to(State::Final, 33);
        default:
          return to(State::Final, 34);
      }
    case State::Ident:
      if (isLetter(ch) || isDigit(ch) || ch == '_') return to(State::Ident, 5);
      return {};
    case State::Number:
      if (isDigit(ch)) return to(State::Number, 8);
      if (ch == '.') return to(State::NumberDot, 0);
      return {};
    case State::NumberDot:
    case State::Real:
      if (isDigit(ch)) return to(State::Real, 20);
      return {};
    case State::Dot:
      if (ch == '.') return to(State::Final, 10);
      return {};
    case State::Gt:
      if (ch == '=') return to(State::Final, 12);
      return {};
    case State::Lt:
      if (ch == '=') return to(State::Final, 15);
      if (ch == '>') return to(State::Final, 18);
      return {};
    case State::Star:
      if (ch == '*') return to(State::Final, 28);
      return {};
    case State::Text:
    case State::TextBackslash:
      if (ch == 0 || ch == '\n') return {};
      // After a backslash a quote may stand inside the literal or close it.
      if (ch == '"') return state == State::Text ? to(State::Final, 4) : to(State::Text, 4);
      if (ch == '\\') return to(State::TextBackslash, 0);
      return to(State::Text, 0);
    case State::Final:
      return {};
  }
  return {};
}

int Scanner::nextToken() {
  while (true) {
    if (atEnd_) return tok::Fin;
    lexeme_.clear();
    lexemePositions_.clear();
    State state = State::Start;
    size_t bestLength = 0;
    int bestRule = 0;
    while (state != State::Final) {
      const size_t position = readChar();
      const Step next = step(state, static_cast<unsigned char>(charAt(position)));
      if (!next.exists) {
        pushBack(position);
        break;
      }
      append(position);
      state = next.next;
      if (next.rule == 5) {
        bestRule = lexeme_ == "REM" ? 2 : lexeme_ == "rem" ? 3 : 5;
        bestLength = lexeme_.size();
      } else if (next.rule != 0) {
        bestRule = next.rule;
        bestLength = lexeme_.size();
      }
    }
    if (bestRule == 0) {
      atEnd_ = true;
      pushedBack_.clear();
      return tok::Fin;
    }
    while (lexeme_.size() > bestLength) {
      pushBack(lexemePositions_.back());
      lexemePositions_.pop_back();
      lexeme_.pop_back();
    }
    switch (bestRule) {
      case 1:
      case 2:
      case 3:
        skipComment();
        break;
      case 5:
        return keywordOrIdentifier();
      case 29:
        return tok::NEWLINE;
      case 30:
      case 31:
      case 32:
      case 33:
        break;
      case 34:
        ui_.showMessage("Lex-> Caracter Illegal");
        return tok::ILLEGAL;
      default:
        return returnToken(tokenOfRule(bestRule));
    }
  }
}

void Scanner::skipComment() {
  while (true) {
    const size_t position = readChar();
    const char ch = charAt(position);
    if (ch == '\n') {
      pushBack(position);
      return;
    }
    if (ch == '\0') {
      mensajes_.push_back("EOF inesperado  inside comment at line que line " +
                          std::to_string(lines_ + 1));
      pushBack(position);
      return;
    }
  }
}

int Scanner::returnToken(int token) {
  value_.Nombre = cut(lexeme_, kMaxNombre);
  value_.Linea = lines_ + 1;
  return token;
}

int Scanner::keywordOrIdentifier() {
  const std::string word = upper(lexeme_);
  for (const Keyword& keyword : kKeywords) {
    if (word == keyword.text) return returnToken(keyword.token);
  }
  lexeme_ = word;
  return returnToken(tok::IDENTIFIER);
}

}  // namespace veltra::compiler
