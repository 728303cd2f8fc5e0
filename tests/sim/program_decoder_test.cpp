// The image's list as the interpreter runs it: what the neighbours of an instruction tell,
// and the forms that must stop a load instead of running wrong.
#include "sim/program_decoder.h"

#include <gtest/gtest.h>

namespace veltra::sim {
namespace {

// Codes as they stand in the image. They are kept apart from Op because one code can decode to
// several operations, depending on its mode and neighbours.
enum : uint8_t {
  kStore = 0,
  kLoad = 1,
  kAdd = 2,
  kLe = 9,
  kJmp = 12,
  kFinPrg = 13,
  kNop = 14,
  kFjmp = 17,
  kLdx = 18,
  kCall = 22,
};

ImageInstruction In(uint8_t code, uint8_t mode = kConstant, uint32_t value = 0) {
  ImageInstruction in;
  in.code = code;
  in.mode = mode;
  // The low byte goes first: 0x0410 becomes the operand bytes 10, 04, 00, 00 in hex.
  for (int k = 0; k < 4; ++k)
    in.operand[static_cast<size_t>(k)] = static_cast<uint8_t>(value >> (8 * k));
  return in;
}

// The loop's step is the load five places before the exit its test names: exit 6 leads to
// instruction 1. The jump at 6 gets target 6 from that test, not its own operand 0x0410. LDX
// depends on what follows it: 8 comes before a count and a call and passes the array, 11 comes
// before a store and reads an element.
TEST(SimProgramDecoder, NeighboursGiveLoopStepsExitTargetsAndArrayArguments) {
  const std::vector<ImageInstruction> list = {
      In(kLoad, kGlobal, 0x0410),   // 1: the loop's step, a variable
      In(kNop),                     // 2
      In(kNop),                     // 3
      In(kNop),                     // 4
      In(kLe, kConstant, 6),        // 5: the loop's test, exit at 6
      In(kFjmp, kGlobal, 0x0410),   // 6: the exit made from the variable step
      In(kJmp, kJump, 2),           // 7
      In(kLdx, kGlobal, 0x0600),    // 8: a whole array as an argument
      In(kLoad, kConstant, 1),      // 9: the argument count
      In(kCall, kConstant, 1),      // 10
      In(kLdx, kGlobal, 0x0600),    // 11: an element
      In(kStore, kGlobal, 0x0300),  // 12
      In(kLdx, kConstant, 0),       // 13
      In(kStore, kJump, 0),         // 14: a loop's increment
      In(kLe, kConstant, 0),        // 15: a plain comparison
      In(kAdd),                     // 16
      In(kFinPrg),                  // 17
  };
  const auto decoded = DecodeProgram(list);
  ASSERT_TRUE(std::holds_alternative<std::vector<Instruction>>(decoded));
  const auto& code = std::get<std::vector<Instruction>>(decoded);
  // Each image instruction gives one entry, nops included, so positions in both lists agree.
  ASSERT_EQ(code.size(), list.size());
  // Here `at` counts from one, like the numbers in the list above.
  struct Case {
    size_t at;
    Op op;
    uint32_t target;
  };
  for (const Case& c :
       {Case{1, Op::kLoad, 0}, Case{5, Op::kForTest, 0}, Case{6, Op::kJumpIfFalse, 6},
        Case{7, Op::kJump, 2}, Case{8, Op::kLoadArray, 0}, Case{10, Op::kCall, 1},
        Case{11, Op::kLoadElement, 0}, Case{12, Op::kStore, 0}, Case{13, Op::kLoadReal, 0},
        Case{14, Op::kPushBack, 0}, Case{15, Op::kBinary, 0}, Case{16, Op::kBinary, 0},
        Case{17, Op::kEnd, 0}}) {
    EXPECT_EQ(code[c.at - 1].op, c.op) << c.at;
    EXPECT_EQ(code[c.at - 1].target, c.target) << c.at;
  }
  // Entry 4 is instruction 5, the loop test, which carries instruction 1 as its step.
  EXPECT_EQ(code[4].step.code, kLoad);
  EXPECT_EQ(code[4].step.mode, kGlobal);
  EXPECT_EQ(code[4].step.value(), 0x0410u);
  // Comparison and addition share Op::kBinary; only the operator tells them apart.
  EXPECT_EQ(code[14].binary, Operator::kLe);
  EXPECT_EQ(code[15].binary, Operator::kAdd);
}

TEST(SimProgramDecoder, FormsItDoesNotKnowStopTheLoadAtTheirInstruction) {
  struct Case {
    const char* what;
    std::vector<ImageInstruction> list;
    uint32_t at;
  };
  const std::vector<ImageInstruction> nops(4, In(kNop));
  // Takes the head by value, so the shared nops stay four long and the appended instruction is
  // number 5.
  auto with = [&](std::vector<ImageInstruction> head, ImageInstruction last) {
    head.push_back(last);
    return head;
  };
  // Exit 6 points to instruction 1, here a nop and not a load. Exit 5 would give step 0, before
  // the list, and exit 60 gives 55, past its only entry.
  const Case cases[] = {
      {"unknown code", {In(kNop), In(40)}, 2},
      {"variable-mode jump with no loop test before it", {In(kNop), In(kFjmp, kGlobal, 7)}, 2},
      {"variable-mode jump first", {In(kJmp, kLocal, 1)}, 1},
      {"loop test with no step load before its exit", with(nops, In(kLe, kConstant, 6)), 5},
      {"loop test whose exit is too near the start", {In(kLe, kConstant, 5)}, 1},
      {"loop test whose step lies past the list", {In(kLe, kConstant, 60)}, 1},
  };
  for (const Case& c : cases) {
    const auto decoded = DecodeProgram(c.list);
    // Must stop the test here, since std::get throws when the variant holds the other type.
    ASSERT_TRUE(std::holds_alternative<DecodeError>(decoded)) << c.what;
    const auto& error = std::get<DecodeError>(decoded);
    EXPECT_EQ(error.at, c.at) << c.what;
    EXPECT_FALSE(error.what.empty()) << c.what;
  }
}

}  // namespace
}  // namespace veltra::sim
