// The image's instructions turned into what they do, once, before the program runs: the
// compiler leaves some meaning to the neighbours (a FOR loop's step, an exit jump's target,
// a whole-array argument), and a form that is not understood stops the load.
#include "sim/program_decoder.h"

#include <iterator>
#include <string>
#include <utility>

namespace veltra::sim {
namespace {

enum Opcode : uint8_t {
  kStoreOp,
  kLoadOp,
  kAddOp,
  kSubOp,
  kMulOp,
  kDivOp,
  kEqOp,
  kGeOp,
  kGtOp,
  kLeOp,
  kLtOp,
  kNeOp,
  kJmpOp,
  kFinPrgOp,
  kNopOp,
  kAndOp,
  kOrOp,
  kFjmpOp,
  kLdxOp,
  kStxOp,
  kLoadRefOp,
  kRetOp,
  kCallOp,
  kPopOp,
  kRemOp,
  kNegOp,
  kCallLibOp,
  kPrintOp,
  kSmsOp,
};

// How far before a FOR loop's exit its step is loaded.
constexpr uint32_t kStepBeforeExit = 5;

// What each instruction code does on its own, in code order.
constexpr Op kPlain[] = {
    Op::kStore,   Op::kLoad,        Op::kBinary,      Op::kBinary,      Op::kBinary,
    Op::kBinary,  Op::kBinary,      Op::kBinary,      Op::kBinary,      Op::kBinary,
    Op::kBinary,  Op::kBinary,      Op::kJump,        Op::kEnd,         Op::kNop,
    Op::kBinary,  Op::kBinary,      Op::kJumpIfFalse, Op::kLoadElement, Op::kStoreElement,
    Op::kLoadRef, Op::kReturn,      Op::kCall,        Op::kPop,         Op::kBinary,
    Op::kNegate,  Op::kCallLibrary, Op::kPrint,       Op::kSms,
};
static_assert(std::size(kPlain) == kSmsOp + 1);

constexpr std::pair<uint8_t, Operator> kOperators[] = {
    {kAddOp, Operator::kAdd}, {kSubOp, Operator::kSub}, {kMulOp, Operator::kMul},
    {kDivOp, Operator::kDiv}, {kRemOp, Operator::kRem}, {kEqOp, Operator::kEq},
    {kGeOp, Operator::kGe},   {kGtOp, Operator::kGt},   {kLeOp, Operator::kLe},
    {kLtOp, Operator::kLt},   {kNeOp, Operator::kNe},   {kAndOp, Operator::kAnd},
    {kOrOp, Operator::kOr},
};

Operator OperatorOf(uint8_t code) {
  for (const auto& [c, op] : kOperators) {
    if (c == code) return op;
  }
  return Operator::kAdd;
}

// An LE_ carrying a nonzero position is a FOR loop's test; the position is the loop's exit.
bool IsForTest(const ImageInstruction& in) {
  return in.code == kLeOp && in.mode == kConstant && in.value() != 0;
}

// Call arguments are single loads (LOAD, LOAD@, LDX) followed by the LOAD of their count
// and the CALL or CALL_LIB; an LDX standing in such a run names a whole array and has no
// index on the stack. Any other LDX reads an element.
std::vector<bool> ArrayArguments(const std::vector<ImageInstruction>& list) {
  std::vector<bool> whole(list.size(), false);
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k].code != kLdxOp || list[k].mode == kConstant) continue;
    size_t j = k + 1;
    while (j < list.size() &&
           (list[j].code == kLoadOp || list[j].code == kLoadRefOp || list[j].code == kLdxOp)) {
      ++j;
    }
    if (j == k + 1 || j >= list.size()) continue;
    const bool call = list[j].code == kCallOp || list[j].code == kCallLibOp;
    const ImageInstruction& count = list[j - 1];
    if (call && count.code == kLoadOp && count.mode == kConstant) whole[k] = true;
  }
  return whole;
}

}  // namespace

std::variant<std::vector<Instruction>, DecodeError> DecodeProgram(
    const std::vector<ImageInstruction>& list) {
  const std::vector<bool> wholeArray = ArrayArguments(list);
  std::vector<Instruction> program(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    const ImageInstruction& in = list[k];
    const auto at = static_cast<uint32_t>(k + 1);
    if (in.code >= std::size(kPlain)) {
      return DecodeError{at, "unknown instruction code " + std::to_string(in.code)};
    }
    Instruction& out = program[k];
    out.image = in;
    out.op = kPlain[in.code];
    if (out.op == Op::kBinary) out.binary = OperatorOf(in.code);
    // What the neighbours, or the mode, change.
    switch (in.code) {
      case kStoreOp:
        if (in.mode == kJump) out.op = Op::kPushBack;
        break;
      case kLeOp: {
        if (!IsForTest(in)) break;
        // The step is loaded a fixed distance before the exit; its sign sets the direction.
        const uint32_t stepAt = in.value() - kStepBeforeExit;
        if (in.value() <= kStepBeforeExit || stepAt > list.size() ||
            list[stepAt - 1].code != kLoadOp) {
          return DecodeError{at, "FOR test with no step load at " + std::to_string(stepAt)};
        }
        out.op = Op::kForTest;
        out.step = list[stepAt - 1];
        break;
      }
      case kJmpOp:
      case kFjmpOp:
        if (in.mode == kConstant || in.mode == kJump) {
          out.target = in.value();
        } else if (k >= 1 && IsForTest(list[k - 1])) {
          // A FOR loop's exit made from a variable step keeps the step's mode and address;
          // its target is the one the loop test before it carries.
          out.target = list[k - 1].value();
        } else {
          return DecodeError{at, "jump with no target"};
        }
        break;
      case kLdxOp:
        if (in.mode == kConstant) {
          out.op = Op::kLoadReal;
        } else if (wholeArray[k]) {
          out.op = Op::kLoadArray;
        }
        break;
      case kCallOp:
        out.target = in.value();
        break;
      default:
        break;
    }
  }
  return program;
}

}  // namespace veltra::sim
