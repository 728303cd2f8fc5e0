#include "compiler/scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "compiler/tokens.h"

namespace veltra::compiler {

namespace {

enum class Kind : uint8_t { Illegal, End, Letter, Digit, Blank, Newline, Quote, Comment, Operator };

struct CharClass {
  Kind kind = Kind::Illegal;
  bool inName = false;       // may follow the first letter of a name
  int token = tok::ILLEGAL;  // of an operator standing alone
};

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> c{};
  c[0].kind = Kind::End;  // a NUL byte ends the input like the end of the text
  for (int ch = 'A'; ch <= 'Z'; ++ch) c[ch] = c[ch - 'A' + 'a'] = {Kind::Letter, true};
  for (int ch = '0'; ch <= '9'; ++ch) c[ch] = {Kind::Digit, true};
  c['_'].inName = true;
  for (unsigned char ch : {' ', '\t', '\f', '\r'}) c[ch].kind = Kind::Blank;  // CR reads as a space
  c['\n'].kind = Kind::Newline;
  c['"'].kind = Kind::Quote;
  c['\''].kind = Kind::Comment;
  const std::pair<char, int> operators[] = {
      {':', tok::COLON},    {',', tok::COMMA},    {'.', tok::DOT},       {'=', tok::EQUAL},
      {'>', tok::GT},       {'[', tok::LBRACKET}, {'(', tok::LPAREN},    {'<', tok::LT},
      {']', tok::RBRACKET}, {')', tok::RPAREN},   {';', tok::SEMICOLON}, {'%', tok::PERCENT},
      {'/', tok::SLASH},    {'-', tok::MINUS},    {'*', tok::TIMES},     {'+', tok::PLUS}};
  for (const auto& [ch, token] : operators)
    c[static_cast<unsigned char>(ch)] = {Kind::Operator, false, token};
  return c;
}();

const CharClass& classOf(char ch) {
  return kClasses[static_cast<unsigned char>(ch)];
}

bool isDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// The two-character operators; 0 when first and second make none.
int pairToken(char first, char second) {
  switch (first) {
    case '.':
      return second == '.' ? tok::DOTDOT : 0;
    case '>':
      return second == '=' ? tok::GE : 0;
    case '<':
      return second == '=' ? tok::LE : second == '>' ? tok::NE : 0;
    case '*':
      return second == '*' ? tok::STARSTAR : 0;
    default:
      return 0;
  }
}

// A word of up to eight characters in one integer, first character highest, so that the
// keyword lookup is a switch on integers. Names hold no NUL, so words of different
// lengths pack differently.
constexpr size_t kLongestKeyword = 8;
constexpr uint64_t pack(std::string_view word) {
  uint64_t packed = 0;
  for (char ch : word) packed = packed << 8 | static_cast<unsigned char>(ch);
  return packed;
}

// Clearing bit 5 of every byte makes lower-case letters upper case; in a name it moves
// digits and '_' to no letter, so a keyword matches whatever the case of its letters.
constexpr uint64_t kFoldCase = 0xDFDFDFDFDFDFDFDF;

// The token of a name given packed.
int keywordToken(uint64_t packed, size_t length) {
  if (length > kLongestKeyword) return tok::IDENTIFIER;
  switch (packed & kFoldCase) {
    case pack("DIM"):
      return tok::DIM;
    case pack("AS"):
      return tok::AS;
    case pack("IF"):
      return tok::IF;
    case pack("ELSE"):
      return tok::ELSE;
    case pack("ENDIF"):
      return tok::ENDIF;
    case pack("THEN"):
      return tok::THEN;
    case pack("GOSUB"):
      return tok::GOSUB;
    case pack("RETURN"):
      return tok::RETURN;
    case pack("FOR"):
      return tok::FOR;
    case pack("TO"):
      return tok::TO;
    case pack("NEXT"):
      return tok::NEXT;
    case pack("WHILE"):
      return tok::WHILE;
    case pack("WEND"):
      return tok::WEND;
    case pack("SUB"):
      return tok::SUB;
    case pack("ENDSUB"):
      return tok::ENDSUB;
    case pack("AND"):
      return tok::AND;
    case pack("OR"):
      return tok::OR;
    case pack("STEP"):
      return tok::STEP;
    case pack("CHAR"):
      return tok::CHAR;
    case pack("BYTE"):
      return tok::BYTE;
    case pack("INTEGER"):
      return tok::INTEGER;
    case pack("FLOAT"):
      return tok::FLOAT;
    case pack("LONG"):
      return tok::LONG;
    case pack("PRINT"):
      return tok::PRINT;
    case pack("STRING"):
      return tok::STRING;
    case pack("ENVIASMS"):
      return tok::ENVIASMS;
    default:
      return tok::IDENTIFIER;
  }
}

}  // namespace

Scanner::Scanner(std::vector<std::string>& mensajes, util::UserInterface& ui)
    : mensajes_(mensajes), ui_(ui) {}

void Scanner::reset() {
  mensajes_.clear();
  position_ = 0;
  lines_ = 0;
  lineStart_ = 0;
  tokenLine_ = tokenColumn_ = 1;
  atEnd_ = false;
  value_ = Valor{};
  texts_.clear();
}

void Scanner::markToken(size_t start) {
  tokenLine_ = lines_ + 1;
  tokenColumn_ = static_cast<int32_t>(start - lineStart_) + 1;
}

// Each rule reads the longest text its token may take. When the text a rule could still
// have taken (a number up to a trailing point, a literal up to the line end) passes the
// lexeme limit, the scan stops at the first character past the limit.
int Scanner::nextToken() {
  if (atEnd_) return tok::Fin;
  // The NUL std::string keeps after the text stops every loop at its end.
  const char* const s = source_.c_str();
  size_t start = 0;
  size_t length = 0;
  int token = tok::ILLEGAL;
  // Blanks and comments go round again; a token with a value leaves for the code below.
  while (true) {
    start = position_;
    const CharClass& c = classOf(s[start]);
    switch (c.kind) {
      case Kind::End:
        markToken(start);
        atEnd_ = true;
        return tok::Fin;
      case Kind::Blank:
        do ++position_;
        while (classOf(s[position_]).kind == Kind::Blank);
        continue;
      case Kind::Newline:
        // The line's CR reads as a blank; its text ends before it.
        markToken(start > lineStart_ && s[start - 1] == '\r' ? start - 1 : start);
        ++position_;
        ++lines_;
        lineStart_ = position_;
        return tok::NEWLINE;
      case Kind::Comment:
        skipComment(start + 1);
        continue;
      case Kind::Illegal:
        return illegal(start);
      case Kind::Letter: {
        uint64_t packed = 0;
        size_t end = start;
        do packed = packed << 8 | static_cast<unsigned char>(s[end++]);
        while (classOf(s[end]).inName);
        length = end - start;
        if (length > kMaxLexema) overflow(start);
        const std::string_view word(s + start, length);
        if (word == "REM" || word == "rem") {
          skipComment(end);
          continue;
        }
        token = keywordToken(packed, length);
        break;
      }
      case Kind::Digit: {
        size_t end = start + 1;
        while (isDigit(s[end])) ++end;
        // A point belongs to the number only when digits follow it.
        size_t fraction = end;
        if (s[end] == '.') {
          fraction = end + 1;
          while (isDigit(s[fraction])) ++fraction;
        }
        if (fraction - start > kMaxLexema) overflow(start);
        const bool real = fraction > end + 1;
        token = real ? tok::REALNUMBER : tok::NUMBER;
        length = (real ? fraction : end) - start;
        break;
      }
      case Kind::Quote: {
        // After a backslash a quote stays inside the literal, which may also end there.
        size_t end = 0;
        bool escaped = false;
        for (size_t p = start + 1; s[p] != '\0' && s[p] != '\n';) {
          if (p - start >= kMaxLexema) overflow(start);
          const char ch = s[p++];
          if (ch == '"') {
            end = p;
            if (!escaped) break;
            escaped = false;
          } else {
            escaped = ch == '\\';
          }
        }
        if (end == 0) return illegal(start);  // a lone quote
        token = tok::STRING;
        length = end - start;
        break;
      }
      case Kind::Operator: {
        const int pair = pairToken(s[start], s[start + 1]);
        token = pair != 0 ? pair : c.token;
        length = pair != 0 ? 2 : 1;
        break;
      }
    }
    break;
  }

  position_ = start + length;
  markToken(start);
  value_.Columna = tokenColumn_;
  value_.Linea = lines_ + 1;
  // A keyword keeps its text as written, a name is upper case, and a CR in a literal
  // reads as a space: the text is the source's own unless one of these changes it.
  const std::string_view text(s + start, std::min(length, kMaxNombre));
  const bool upperCase = token == tok::IDENTIFIER;
  const auto changed = [&](char ch) { return ch == '\r' || (upperCase && ch >= 'a' && ch <= 'z'); };
  if (std::none_of(text.begin(), text.end(), changed)) {
    value_.Nombre = text;
    return token;
  }
  char* name = texts_.allocate(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r') {
      ch = ' ';
    } else if (upperCase && ch >= 'a' && ch <= 'z') {
      ch = static_cast<char>(ch - 'a' + 'A');
    }
    name[i] = ch;
  }
  value_.Nombre = std::string_view(name, text.size());
  return token;
}

void Scanner::overflow(size_t start) {
  markToken(start);
  position_ = start + kMaxLexema + 1;
  throw ScannerError("LexLib: yytext overflow", tokenLine_, tokenColumn_);
}

// The character stands alone; the token keeps the previous value.
int Scanner::illegal(size_t start) {
  markToken(start);
  position_ = start + 1;
  ui_.showMessage("Lex-> Caracter Illegal");
  return tok::ILLEGAL;
}

// Up to the line end, which is left for the next token.
void Scanner::skipComment(size_t from) {
  position_ = from + std::strcspn(source_.c_str() + from, "\n");
  if (source_.c_str()[position_] == '\0') {
    mensajes_.push_back("EOF inesperado  inside comment at line que line " +
                        std::to_string(lines_ + 1));
  }
}

}  // namespace veltra::compiler
