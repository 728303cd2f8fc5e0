#pragma once

#include <cstdint>
#include <span>

namespace veltra::sim {

// Data types of the program's variables, as instructions carry them.
enum DataType : uint8_t { kInteger = 1, kChar = 2, kByte = 3, kFloat = 4, kLong = 5 };
// Array types are 20 above their element type; string constants are 32.
constexpr uint8_t kArrayBase = 20;
constexpr uint8_t kStringType = 32;

// Bytes an element of the type takes (arrays by their element type); 0 for none.
int TypeSize(uint8_t type);

// One entry of the interpreter's stack. Integers compute in 32 bits; a real is single
// precision; a text is a string constant by number; a reference is a variable passed to
// a SUB (its RAM address and type).
struct Value {
  enum class Kind : uint8_t { kInteger, kReal, kText, kReference };
  Kind kind = Kind::kInteger;
  int32_t integer = 0;
  float real = 0;
  uint32_t address = 0;  // text: its number; reference: its address
  uint8_t type = 0;      // reference: the variable's type

  static Value Integer(int32_t v) { return {Kind::kInteger, v, 0, 0, 0}; }
  static Value Real(float v) { return {Kind::kReal, 0, v, 0, 0}; }
  static Value Text(uint32_t number) { return {Kind::kText, 0, 0, number, 0}; }
  static Value Reference(uint32_t address, uint8_t type) {
    return {Kind::kReference, 0, 0, address, type};
  }

  bool IsReal() const { return kind == Kind::kReal; }
  // Reals truncate toward zero, then wrap to 32 bits; texts count as 0.
  int32_t AsInteger() const;
  float AsReal() const;
  bool IsTrue() const { return IsReal() ? real != 0 : AsInteger() != 0; }
};

// The value converted to a variable type: integers wrap to its width, FLOAT is single
// precision.
Value ConvertTo(const Value& v, uint8_t type);

// Variables in RAM, low byte first; addresses wrap at the end of the RAM.
Value ReadVariable(std::span<const uint8_t> ram, uint32_t address, uint8_t type);
void WriteVariable(std::span<uint8_t> ram, uint32_t address, uint8_t type, const Value& v);

// Binary operators of the instruction set: arithmetic on integers, single precision as
// soon as a real takes part; comparisons give the integer 1 or 0.
enum class Operator { kAdd, kSub, kMul, kDiv, kRem, kEq, kGe, kGt, kLe, kLt, kNe, kAnd, kOr };
Value Apply(Operator op, const Value& a, const Value& b);
Value Negate(const Value& v);

}  // namespace veltra::sim
