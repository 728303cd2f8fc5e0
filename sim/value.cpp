/*
 * Turns typed bytes in RAM into interpreter values and back, and computes the operators on those
 * values. ReadVariable and WriteVariable both take their widths from TypeSize and narrow through
 * ConvertTo, so a load and a store agree on each type's range. Apply and Negate work in 32-bit
 * integers unless a real takes part. No function here keeps state between calls.
 */
#include "sim/value.h"

#include <bit>
#include <cmath>
#include <limits>

namespace veltra::sim {
namespace {

int32_t Wrap(uint32_t bits) {
  return static_cast<int32_t>(bits);
}

bool Compare(Operator op, auto a, auto b) {
  switch (op) {
    case Operator::kEq:
      return a == b;
    case Operator::kGe:
      return a >= b;
    case Operator::kGt:
      return a > b;
    case Operator::kLe:
      return a <= b;
    case Operator::kLt:
      return a < b;
    default:
      // Stands for kNe alone, because Apply calls this only after IsComparison has accepted the
      // operator.
      return a != b;
  }
}

bool IsComparison(Operator op) {
  return op == Operator::kEq || op == Operator::kGe || op == Operator::kGt || op == Operator::kLe ||
         op == Operator::kLt || op == Operator::kNe;
}

}  // namespace

int TypeSize(uint8_t type) {
  // An array type is first reduced to its element type: 24 becomes 4 (kFloat) and takes 4 bytes.
  // 32 and above are left as they are and end at 0.
  switch (type > kArrayBase && type < kStringType ? type - kArrayBase : type) {
    case kInteger:
      return 2;
    case kChar:
    case kByte:
      return 1;
    case kFloat:
    case kLong:
      return 4;
    default:
      return 0;
  }
}

int32_t Value::AsInteger() const {
  switch (kind) {
    case Kind::kInteger:
      return integer;
    case Kind::kReal: {
      if (std::isnan(real)) return 0;
      // Out of the 64-bit range the value saturates before it wraps.
      const double r = std::trunc(static_cast<double>(real));
      // Lies just below 2^63 (about 9.223e18), so the cast is reached only by numbers that fit;
      // casting a larger double to int64_t is undefined behaviour.
      const double limit = 9.2e18;
      const int64_t whole = r > limit    ? std::numeric_limits<int64_t>::max()
                            : r < -limit ? std::numeric_limits<int64_t>::min()
                                         : static_cast<int64_t>(r);
      // Keeps the low 32 bits: 3000000000.0 becomes -1294967296, and a value saturated at the top
      // becomes -1.
      return Wrap(static_cast<uint32_t>(whole));
    }
    default:
      return 0;
  }
}

float Value::AsReal() const {
  return IsReal() ? real : static_cast<float>(AsInteger());
}

Value ConvertTo(const Value& v, uint8_t type) {
  if (type == kFloat) return Value::Real(v.AsReal());
  const int32_t i = v.AsInteger();
  switch (type) {
    case kInteger:
      // The unsigned cast drops the high bits and the signed one restores the sign: 40000 becomes
      // -25536.
      return Value::Integer(static_cast<int16_t>(static_cast<uint16_t>(i)));
    case kChar:
      return Value::Integer(static_cast<int8_t>(static_cast<uint8_t>(i)));
    case kByte:
      return Value::Integer(static_cast<uint8_t>(i));
    default:
      return Value::Integer(i);
  }
}

Value ReadVariable(std::span<const uint8_t> ram, uint32_t address, uint8_t type) {
  const int size = TypeSize(type);
  uint32_t bits = 0;
  // The modulo is taken per byte, so a variable that straddles the end of the RAM continues at its
  // start. The RAM must not be empty when the type has a size.
  for (int k = 0; k < size; ++k) bits |= uint32_t{ram[(address + k) % ram.size()]} << (8 * k);
  if (type == kFloat) return Value::Real(std::bit_cast<float>(bits));
  // The bytes were gathered without a sign; for kInteger, 0xFFFE is 65534 until ConvertTo makes it
  // -2.
  return ConvertTo(Value::Integer(Wrap(bits)), type);
}

void WriteVariable(std::span<uint8_t> ram, uint32_t address, uint8_t type, const Value& v) {
  const Value stored = ConvertTo(v, type);
  const uint32_t bits =
      type == kFloat ? std::bit_cast<uint32_t>(stored.real) : static_cast<uint32_t>(stored.integer);
  for (int k = 0; k < TypeSize(type); ++k) {
    ram[(address + k) % ram.size()] = static_cast<uint8_t>(bits >> (8 * k));
  }
}

Value Apply(Operator op, const Value& a, const Value& b) {
  if (op == Operator::kAnd) return Value::Integer(a.IsTrue() && b.IsTrue());
  if (op == Operator::kOr) return Value::Integer(a.IsTrue() || b.IsTrue());
  if (a.IsReal() || b.IsReal()) {
    const float x = a.AsReal(), y = b.AsReal();
    // An integer operand is compared in single precision too, so 16777217 equals the real
    // 16777216.
    if (IsComparison(op)) return Value::Integer(Compare(op, x, y));
    switch (op) {
      case Operator::kAdd:
        return Value::Real(x + y);
      case Operator::kSub:
        return Value::Real(x - y);
      case Operator::kMul:
        return Value::Real(x * y);
      case Operator::kDiv:
        return Value::Real(x / y);
      default:
        return Value::Real(y == 0 ? 0.0f : std::fmod(x, y));
    }
  }
  const int32_t x = a.AsInteger(), y = b.AsInteger();
  if (IsComparison(op)) return Value::Integer(Compare(op, x, y));
  // Sums, differences and products are formed unsigned, where overflow wraps by definition; in
  // signed arithmetic it would be undefined.
  const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
  switch (op) {
    case Operator::kAdd:
      return Value::Integer(Wrap(ux + uy));
    case Operator::kSub:
      return Value::Integer(Wrap(ux - uy));
    case Operator::kMul:
      return Value::Integer(Wrap(ux * uy));
    default:
      break;
  }
  // Division by zero gives 0 rather than stopping the controller; the one quotient that
  // does not fit 32 bits wraps.
  if (y == 0) return Value::Integer(0);
  if (x == std::numeric_limits<int32_t>::min() && y == -1) {
    return Value::Integer(op == Operator::kDiv ? x : 0);
  }
  return Value::Integer(op == Operator::kDiv ? x / y : x % y);
}

Value Negate(const Value& v) {
  if (v.IsReal()) return Value::Real(-v.real);
  // Subtracting from an unsigned zero lets the smallest integer, -2147483648, negate to itself
  // without signed overflow.
  return Value::Integer(Wrap(0u - static_cast<uint32_t>(v.AsInteger())));
}

}  // namespace veltra::sim
