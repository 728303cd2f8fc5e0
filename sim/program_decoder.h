#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sim/program_image_reader.h"
#include "sim/value.h"

namespace veltra::sim {

// What an instruction does once the instructions around it have been read.
enum class Op : uint8_t {
  kStore,     // pop into the operand
  kPushBack,  // a FOR loop's increment: the value stays on the stack for the loop's STORE
  kLoad,      // push the operand
  kBinary,    // pop two, push `binary` of them
  kForTest,   // a FOR loop's test: compare by the sign of the step at `step`
  kNegate,
  kJump,         // to `target`
  kJumpIfFalse,  // pop; to `target` when false
  kEnd,          // the program ends on this instruction
  kNop,
  kLoadReal,      // LDX of a constant: push it as a real
  kLoadElement,   // pop the index, push the element
  kStoreElement,  // pop the value, then the index, and store the element
  kLoadArray,     // a whole array as a call argument: push a reference to its first element
  kLoadRef,
  kReturn,
  kCall,  // to `target`
  kPop,
  kCallLibrary,
  kPrint,
  kSms,
};

// One instruction as the interpreter runs it: the image's fields plus what its neighbours
// told about it.
struct Instruction {
  Op op = Op::kNop;
  ImageInstruction image;
  Operator binary = Operator::kAdd;  // kBinary
  uint32_t target = 0;               // kJump, kJumpIfFalse, kCall (1-based, unchecked)
  ImageInstruction step;             // kForTest: the LOAD of the loop's step
};

// An instruction that fits none of the forms the compiler makes.
struct DecodeError {
  uint32_t at = 0;  // 1-based
  std::string what;
};

// Decodes the image's list once, before it runs.
std::variant<std::vector<Instruction>, DecodeError> DecodeProgram(
    const std::vector<ImageInstruction>& list);

}  // namespace veltra::sim
