// The stack machine that runs the program image.
#include "sim/interpreter.h"

#include <bit>

#include "sim/controller.h"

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

enum Mode : uint8_t { kConstant, kGlobal, kLocal, kParameter, kUnresolved, kJump };

uint32_t Address(const ImageInstruction& in) {
  return uint32_t{in.block()} * 256 + in.offset();
}

uint8_t ElementType(uint8_t type) {
  return type > kArrayBase && type < kStringType ? static_cast<uint8_t>(type - kArrayBase) : type;
}

}  // namespace

uint32_t Interpreter::Word(int offset) const {
  const auto block = controller_.block(Controller::kControlBlock);
  return block[offset] | block[offset + 1] << 8 | block[offset + 2] << 16 |
         uint32_t{block[offset + 3]} << 24;
}

void Interpreter::SetWord(int offset, uint32_t value) {
  uint8_t* at = controller_.ram().data() + Controller::kControlBlock * 256 + offset;
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}

void Interpreter::SetState(uint8_t state) {
  running_ = state == Controller::kRun;
  controller_.SetState(state);
}

void Interpreter::Fault() {
  SetState(Controller::kPcOutOfRange);
}

bool Interpreter::Load() {
  program_ = ReadProgramImage(controller_.programArea());
  stale_ = false;
  if (!program_) {
    SetState(Controller::kCrcError);
    return false;
  }
  FindArrayArguments();
  Restart();
  return true;
}

// Call arguments are single loads (LOAD, LOAD@, LDX) followed by the LOAD of their count
// and the CALL or CALL_LIB; an LDX standing in such a run names a whole array and has no
// index on the stack. Any other LDX reads an element.
void Interpreter::FindArrayArguments() {
  const auto& list = program_->instructions;
  arrayArgument_.assign(list.size(), false);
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
    if (call && count.code == kLoadOp && count.mode == kConstant) arrayArgument_[k] = true;
  }
}

void Interpreter::Restart() {
  pc_ = 1;
  stack_.clear();
  frames_.clear();
  pausedUntil_ = 0;
  library_.Start(*program_);
  SetWord(Controller::kPcOffset, pc_);
}

void Interpreter::Command(uint8_t command) {
  switch (command) {
    case Controller::kStop:
      SetState(Controller::kStop);
      return;
    case Controller::kRun:
    case Controller::kGotoPc:
      if ((stale_ || !program_) && !Load()) return;
      if (command == Controller::kGotoPc) pc_ = Word(Controller::kPcOffset);
      break;
    case Controller::kResetPc:
      if (!Load()) return;
      break;
    default:
      return;  // states the controller only reports
  }
  SetState(Controller::kRun);
  firstAfterRun_ = true;
  budgetMillis_ = 0;
}

void Interpreter::Advance(std::chrono::milliseconds elapsed) {
  if (program_) {
    library_.zur().Poll(controller_.ram(),
                        [this](uint8_t code) { return controller_.FindZur(code); });
  }
  if (!running_ || controller_.uptimeMs() < pausedUntil_) {
    budgetMillis_ = 0;
    return;
  }
  budgetMillis_ += int64_t{speed_} * elapsed.count();
  const int64_t instructions = budgetMillis_ / 1000;
  budgetMillis_ %= 1000;
  Run(static_cast<uint64_t>(instructions));
}

void Interpreter::Run(uint64_t instructions) {
  for (uint64_t i = 0; i < instructions; ++i) {
    if (!running_ || controller_.uptimeMs() < pausedUntil_) return;
    const bool first = firstAfterRun_;
    firstAfterRun_ = false;
    if (!Execute(first)) return;
  }
}

void Interpreter::StepOnce() {
  if ((stale_ || !program_) && !Load()) return;
  SetState(Controller::kRun);
  if (Execute(true)) SetState(Controller::kStop);
}

bool Interpreter::StopsBefore(uint32_t pc) {
  for (int i = 0; i < kBreakpoints; ++i) {
    if (Word(kBreakpointOffset + 4 * i) == pc) return true;
  }
  if (Word(kRunToOffset) == pc) {
    SetWord(kRunToOffset, 0);  // a run-to target stops once
    return true;
  }
  return false;
}

bool Interpreter::Execute(bool firstAfterRun) {
  if (!program_ || pc_ < 1 || pc_ > program_->instructions.size()) {
    SetState(Controller::kPcOutOfRange);
    return false;
  }
  // A run starts with the instruction it stands on, even where a breakpoint holds it.
  if (!firstAfterRun && StopsBefore(pc_)) {
    SetState(Controller::kStop);
    return false;
  }
  current_ = pc_++;
  const bool goesOn = Dispatch(program_->instructions[current_ - 1]);
  ++executed_;
  SetWord(Controller::kPcOffset, pc_);
  if (!goesOn) return false;
  // Step mode: one instruction per run, unless a run-to target asks to go on to it.
  if (controller_.block(Controller::kControlBlock)[kStepModeOffset] == kStepMode &&
      Word(kRunToOffset) == 0) {
    SetState(Controller::kStop);
    return false;
  }
  return true;
}

Value Interpreter::Pop() {
  if (stack_.empty()) return Value::Integer(0);
  Value v = stack_.back();
  stack_.pop_back();
  return v;
}

bool Interpreter::Push(const Value& v) {
  if (stack_.size() >= kStackLimit) return false;
  stack_.push_back(v);
  return true;
}

Value Interpreter::Dereference(const Value& v) const {
  if (v.kind != Value::Kind::kReference) return v;
  return ReadVariable(controller_.ram(), v.address, v.type);
}

Value* Interpreter::Parameter(uint8_t number) {
  if (frames_.empty() || number < 1 || number > kParameters) return nullptr;
  return &frames_.back().parameters[number - 1];
}

std::optional<Value> Interpreter::Operand(const ImageInstruction& in) {
  switch (in.mode) {
    case kConstant:
      // LONG constants are integers; every other constant is a single-precision real.
      if (in.type == kLong) return Value::Integer(static_cast<int32_t>(in.value()));
      return Value::Real(std::bit_cast<float>(in.value()));
    case kGlobal:
    case kLocal:
      if (in.type == kStringType) return Value::Text(in.offset());
      return ReadVariable(controller_.ram(), Address(in), in.type);
    case kParameter: {
      const Value* p = Parameter(in.offset());
      if (p == nullptr) return std::nullopt;
      const Value v = Dereference(*p);
      return TypeSize(in.type) > 0 && v.kind != Value::Kind::kText ? ConvertTo(v, in.type) : v;
    }
    default:
      return std::nullopt;
  }
}

bool Interpreter::Store(const ImageInstruction& in, const Value& value) {
  const Value v = Dereference(value);
  switch (in.mode) {
    case kGlobal:
    case kLocal:
      if (TypeSize(in.type) == 0) return false;
      WriteVariable(controller_.ram(), Address(in), in.type, v);
      return true;
    case kParameter: {
      Value* p = Parameter(in.offset());
      if (p == nullptr) return false;
      if (p->kind == Value::Kind::kReference) {
        WriteVariable(controller_.ram(), p->address, p->type, v);  // a variable passed in
      } else {
        *p = TypeSize(in.type) > 0 ? ConvertTo(v, in.type) : v;
      }
      return true;
    }
    case kJump:
      // The increment at a FOR loop's end carries no address: its value stays on the
      // stack for the loop's own STORE, where the following JMP goes back to.
      return Push(v);
    default:
      return false;
  }
}

std::optional<uint32_t> Interpreter::JumpTarget(const ImageInstruction& in) const {
  if (in.mode == kConstant || in.mode == kJump) return in.value();
  // A FOR loop's exit FJMP made from a variable step keeps the step's mode and address;
  // its target is the one the loop test before it carries.
  if (current_ >= 2) {
    const ImageInstruction& test = program_->instructions[current_ - 2];
    if (test.code == kLeOp && test.mode == kConstant && test.value() != 0) return test.value();
  }
  return std::nullopt;
}

// A FOR loop's test (an LE_ carrying the exit position): the loop variable is compared
// with the limit by the sign of the step, read from the step's LOAD five places before
// the exit, so a negative step counts down.
bool Interpreter::ForLoopTest(const ImageInstruction& in) {
  const Value limit = Dereference(Pop());
  const Value variable = Dereference(Pop());
  Operator op = Operator::kLe;
  const uint32_t stepAt = in.value() - 5;
  if (stepAt >= 1 && stepAt <= program_->instructions.size()) {
    const ImageInstruction& step = program_->instructions[stepAt - 1];
    if (step.code == kLoadOp) {
      if (const auto s = Operand(step); s && Apply(Operator::kLt, *s, Value::Integer(0)).IsTrue()) {
        op = Operator::kGe;
      }
    }
  }
  return Push(Apply(op, variable, limit));
}

std::vector<Value> Interpreter::PopArguments(int count) {
  std::vector<Value> args(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i) args[static_cast<size_t>(i)] = Pop();
  return args;
}

bool Interpreter::CallSub(const ImageInstruction& in) {
  const int32_t count = Pop().AsInteger();
  if (count < 0 || count > kParameters || static_cast<size_t>(count) > stack_.size() ||
      frames_.size() >= kCallLimit) {
    return false;
  }
  Frame frame;
  const auto args = PopArguments(count);
  std::copy(args.begin(), args.end(), frame.parameters.begin());
  frame.count = count;
  frame.returnPc = pc_;
  frame.stackBase = stack_.size();
  frames_.push_back(frame);
  pc_ = in.value();
  return true;
}

bool Interpreter::Return(const ImageInstruction& in) {
  if (frames_.empty()) return false;
  std::optional<Value> v;
  if (in.mode == kConstant) {
    v = Value::Real(std::bit_cast<float>(in.value()));  // returned constants are reals
  } else {
    v = Operand(in);
  }
  if (!v) return false;
  const Frame frame = frames_.back();
  frames_.pop_back();
  if (stack_.size() > frame.stackBase) stack_.resize(frame.stackBase);
  pc_ = frame.returnPc;
  return Push(*v);
}

bool Interpreter::CallLibrary(const ImageInstruction& in) {
  const int32_t count = Pop().AsInteger();
  if (count < 0 || static_cast<size_t>(count) > stack_.size()) return false;
  auto args = PopArguments(count);
  for (auto& a : args) a = Dereference(a);
  const RoutineContext context{controller_.clock(), controller_.eepromData(),
                               controller_.uptimeMs()};
  const Value result = library_.Call(static_cast<int>(in.value()), args, context);
  if (library_.TakeRestart()) {
    Restart();
    return true;
  }
  if (const auto pause = library_.TakePause()) {
    // Pauses are real time at the default speed and shrink or grow with --speed.
    pausedUntil_ = controller_.uptimeMs() + *pause * kDefaultSpeed / std::max<uint32_t>(speed_, 1);
  }
  return Push(result);
}

std::string Interpreter::PopText(size_t count) {
  count = std::min(count, stack_.size());
  std::string text;
  for (size_t i = stack_.size() - count; i < stack_.size(); ++i) {
    text += library_.Format(Dereference(stack_[i]));
  }
  stack_.resize(stack_.size() - count);
  return text;
}

void Interpreter::Print(const ImageInstruction& in) {
  library_.display().Write(in.block(), in.offset(), PopText(in.type));
}

void Interpreter::SendSms(const ImageInstruction& in) {
  uint32_t phone = in.value();
  if (phone == 0) phone = static_cast<uint32_t>(Dereference(Pop()).AsInteger());
  library_.SendSms(phone, PopText(in.type));
}

bool Interpreter::Dispatch(const ImageInstruction& in) {
  const auto binary = [&](Operator op) {
    const Value b = Dereference(Pop());
    const Value a = Dereference(Pop());
    return Push(Apply(op, a, b));
  };
  bool ok = true;
  switch (in.code) {
    case kStoreOp:
      ok = Store(in, Pop());
      break;
    case kLoadOp: {
      const auto v = Operand(in);
      ok = v && Push(*v);
      break;
    }
    case kAddOp:
      ok = binary(Operator::kAdd);
      break;
    case kSubOp:
      ok = binary(Operator::kSub);
      break;
    case kMulOp:
      ok = binary(Operator::kMul);
      break;
    case kDivOp:
      ok = binary(Operator::kDiv);
      break;
    case kRemOp:
      ok = binary(Operator::kRem);
      break;
    case kEqOp:
      ok = binary(Operator::kEq);
      break;
    case kGeOp:
      ok = binary(Operator::kGe);
      break;
    case kGtOp:
      ok = binary(Operator::kGt);
      break;
    case kLtOp:
      ok = binary(Operator::kLt);
      break;
    case kNeOp:
      ok = binary(Operator::kNe);
      break;
    case kAndOp:
      ok = binary(Operator::kAnd);
      break;
    case kOrOp:
      ok = binary(Operator::kOr);
      break;
    case kLeOp:
      ok = in.mode == kConstant && in.value() != 0 ? ForLoopTest(in) : binary(Operator::kLe);
      break;
    case kNegOp:
      ok = Push(Negate(Dereference(Pop())));
      break;
    case kJmpOp:
    case kFjmpOp: {
      const auto target = JumpTarget(in);
      if (!target) return Fault(), false;
      if (in.code == kJmpOp || !Dereference(Pop()).IsTrue()) pc_ = *target;
      break;
    }
    case kFinPrgOp:
      // The program ends here and stays on its last instruction.
      pc_ = current_;
      SetState(Controller::kStop);
      return false;
    case kNopOp:
      break;
    case kLdxOp:
    case kStxOp: {
      if (in.code == kLdxOp && in.mode == kConstant) {
        ok = Push(Value::Real(std::bit_cast<float>(in.value())));
        break;
      }
      const bool whole = in.code == kLdxOp && arrayArgument_[current_ - 1];
      const Value value = in.code == kStxOp ? Pop() : Value{};
      const int32_t index = whole ? 0 : Dereference(Pop()).AsInteger();
      uint32_t base = Address(in);
      if (in.mode == kParameter) {
        const Value* p = Parameter(in.offset());
        if (p == nullptr || p->kind != Value::Kind::kReference) return Fault(), false;
        base = p->address;
      } else if (in.mode != kGlobal && in.mode != kLocal) {
        return Fault(), false;
      }
      const uint8_t type = ElementType(in.type);
      if (TypeSize(type) == 0) return Fault(), false;
      const uint32_t address =
          base + static_cast<uint32_t>(index) * static_cast<uint32_t>(TypeSize(type));
      if (whole) {
        ok = Push(Value::Reference(address, type));  // the array passes by reference
      } else if (in.code == kStxOp) {
        WriteVariable(controller_.ram(), address, type, Dereference(value));
      } else {
        ok = Push(ReadVariable(controller_.ram(), address, type));
      }
      break;
    }
    case kLoadRefOp:
      if (in.mode == kParameter) {
        const Value* p = Parameter(in.offset());
        ok = p != nullptr && Push(*p);  // a reference passes on as it came
      } else if (in.mode == kGlobal || in.mode == kLocal) {
        ok = Push(Value::Reference(Address(in), ElementType(in.type)));
      } else {
        ok = false;
      }
      break;
    case kRetOp:
      ok = Return(in);
      break;
    case kCallOp:
      ok = CallSub(in);
      break;
    case kPopOp:
      Pop();
      break;
    case kCallLibOp:
      ok = CallLibrary(in);
      break;
    case kPrintOp:
      Print(in);
      break;
    case kSmsOp:
      SendSms(in);
      break;
    default:
      ok = false;
      break;
  }
  if (!ok) Fault();
  return ok;
}

}  // namespace veltra::sim
