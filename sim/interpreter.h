#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/library_routines.h"
#include "sim/program_decoder.h"
#include "sim/program_image_reader.h"
#include "sim/value.h"

namespace veltra::sim {

class Controller;

// The controller's BASIC interpreter: a stack machine running the image in the flash
// program area, controlled and watched through block 7.
class Interpreter {
 public:
  static constexpr uint32_t kDefaultSpeed = 10000;  // instructions per second
  static constexpr size_t kStackLimit = 256;
  static constexpr size_t kCallLimit = 32;
  static constexpr int kParameters = 5;
  // Block 7 offsets the IDE writes.
  static constexpr int kStepModeOffset = 14;
  static constexpr int kBreakpointOffset = 92;
  static constexpr int kBreakpoints = 5;
  static constexpr int kRunToOffset = 112;
  static constexpr uint8_t kStepMode = 2;

  explicit Interpreter(Controller& controller) : controller_(controller) {}

  // A write to the state byte: 0 stop, 1 run, 2 reset the program counter and run,
  // 3 run on from the program counter at offset 6.
  void Command(uint8_t command);
  // The flash was reprogrammed: the next run reads the program anew from instruction 1.
  void ProgramChanged() { stale_ = true; }
  // Simulated time passes: pauses run out and the program runs at its speed.
  void Advance(std::chrono::milliseconds elapsed);
  // Executes one instruction of a stopped program and stops again (state 0).
  void StepOnce();
  void SetSpeed(uint32_t instructionsPerSecond) { speed_ = instructionsPerSecond; }
  uint32_t speed() const { return speed_; }

  Library& library() { return library_; }
  uint32_t pc() const { return pc_; }
  uint64_t executed() const { return executed_; }

 private:
  struct Frame {
    uint32_t returnPc = 0;
    size_t stackBase = 0;
    std::array<Value, kParameters> parameters{};
    int count = 0;
  };

  bool Load();
  void Restart();
  void Run(uint64_t instructions);
  // Executes the instruction at pc_; false when the program stopped.
  bool Execute(bool firstAfterRun);
  bool Dispatch(const Instruction& in);
  bool StopsBefore(uint32_t pc);
  uint32_t Word(int offset) const;
  void SetWord(int offset, uint32_t value);
  void SetState(uint8_t state);
  void Fault();

  // Operands.
  std::optional<Value> Operand(const ImageInstruction& in);
  Value* Parameter(uint8_t number);
  bool Store(const ImageInstruction& in, const Value& v);
  bool ForLoopTest(const Instruction& in);
  bool Element(const Instruction& in);
  Value Dereference(const Value& v) const;
  Value Pop();
  bool Push(const Value& v);
  bool CallSub(const Instruction& in);
  bool CallLibrary(const ImageInstruction& in);
  bool Return(const ImageInstruction& in);
  // PRINT and EnviaSms items, popped and joined as text.
  std::string PopText(size_t count);
  void Print(const ImageInstruction& in);
  void SendSms(const ImageInstruction& in);
  std::vector<Value> PopArguments(int count);

  Controller& controller_;
  std::optional<ProgramImage> program_;
  std::vector<Instruction> code_;  // the image's list, decoded
  bool stale_ = true;
  uint32_t pc_ = 1;
  uint32_t current_ = 0;  // the instruction being executed
  std::vector<Value> stack_;
  std::vector<Frame> frames_;
  Library library_;
  uint32_t speed_ = kDefaultSpeed;
  int64_t budgetMillis_ = 0;  // instruction budget in thousandths
  int64_t pausedUntil_ = 0;
  bool firstAfterRun_ = false;
  uint64_t executed_ = 0;
  bool running_ = false;  // only a command starts the program, not a byte stored in RAM
};

}  // namespace veltra::sim
