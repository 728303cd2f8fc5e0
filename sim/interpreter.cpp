// The stack machine that runs the program image.
#include "sim/interpreter.h"

#include <bit>

#include "sim/controller.h"

namespace veltra::sim {
namespace {

uint32_t Address(const ImageInstruction& in) {
  // Blocks are 256 bytes each, so block 7, offset 6 is RAM address 7 * 256 + 6 = 1798.
  return uint32_t{in.block()} * 256 + in.offset();
}

uint8_t ElementType(uint8_t type) {
  // Types strictly between kArrayBase and kStringType are arrays, and taking off the base leaves
  // the type of one element. Other types come back unchanged, so callers may pass a plain type
  // too.
  return type > kArrayBase && type < kStringType ? static_cast<uint8_t>(type - kArrayBase) : type;
}

}  // namespace

uint32_t Interpreter::Word(int offset) const {
  const auto block = controller_.block(Controller::kControlBlock);
  // The lowest byte comes first: 2C 01 00 00 reads as 300. The top byte is widened to uint32_t
  // before the shift, because shifting it as an int could reach the sign bit.
  return block[offset] | block[offset + 1] << 8 | block[offset + 2] << 16 |
         uint32_t{block[offset + 3]} << 24;
}

void Interpreter::SetWord(int offset, uint32_t value) {
  // Writes straight into RAM in the byte order Word reads, without passing through Command, so
  // storing here cannot start or stop the program.
  uint8_t* at = controller_.ram().data() + Controller::kControlBlock * 256 + offset;
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}

void Interpreter::SetState(uint8_t state) {
  // running_ and the state byte change together here. Setting the byte by another route would
  // leave Advance going by the old running_.
  running_ = state == Controller::kRun;
  controller_.SetState(state);
}

void Interpreter::Fault() {
  // An instruction that fails shares its state with a program counter out of range; the two can't
  // be told apart by the state byte.
  SetState(Controller::kPcOutOfRange);
}

bool Interpreter::Load() {
  program_ = ReadProgramImage(controller_.programArea());
  stale_ = false;
  // With program_ empty, Command and StepOnce call Load again on the next try although stale_ is
  // already false.
  if (!program_) {
    SetState(Controller::kCrcError);
    return false;
  }
  auto decoded = DecodeProgram(program_->instructions);
  if (const auto* error = std::get_if<DecodeError>(&decoded)) {
    // Never run a program that is not understood: it stops on the instruction at fault.
    program_.reset();
    code_.clear();
    pc_ = error->at;
    SetWord(Controller::kPcOffset, pc_);
    SetState(Controller::kPcOutOfRange);
    controller_.Log("program not run: instruction " + std::to_string(error->at) + ": " +
                    error->what);
    return false;
  }
  code_ = std::move(std::get<std::vector<Instruction>>(decoded));
  Restart();
  return true;
}

void Interpreter::Restart() {
  // Instructions are numbered from 1. The pause is dropped along with the stacks, so a restarted
  // program doesn't wait out an old one; executed_ goes on counting.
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
      // Read after Load on purpose: a fresh load has just stored 1 at this offset, so going on
      // from the program counter in a changed program begins at instruction 1.
      if (command == Controller::kGotoPc) pc_ = Word(Controller::kPcOffset);
      break;
    case Controller::kResetPc:
      if (!Load()) return;
      break;
    default:
      return;  // states the controller only reports
  }
  SetState(Controller::kRun);
  // Lets a run leave the breakpoint it stopped on; without it, each new run would stop again at
  // once.
  firstAfterRun_ = true;
  budgetMillis_ = 0;
}

void Interpreter::Advance(std::chrono::milliseconds elapsed) {
  // Polling comes before the running test, so ZUR units are polled while the program is stopped or
  // paused, as long as one is loaded.
  if (program_) {
    library_.zur().Poll(controller_.ram(),
                        [this](uint8_t code) { return controller_.FindZur(code); });
  }
  if (!running_ || controller_.uptimeMs() < pausedUntil_) {
    // Time spent stopped or paused earns no instructions; otherwise the program would catch up in
    // a burst afterwards.
    budgetMillis_ = 0;
    return;
  }
  // Instructions per second times milliseconds gives thousandths of an instruction. At speed 300,
  // 5 ms add 1500: one instruction runs now and 500 carry over, so slow speeds stay exact over
  // many short calls.
  budgetMillis_ += int64_t{speed_} * elapsed.count();
  const int64_t instructions = budgetMillis_ / 1000;
  budgetMillis_ %= 1000;
  Run(static_cast<uint64_t>(instructions));
}

void Interpreter::Run(uint64_t instructions) {
  for (uint64_t i = 0; i < instructions; ++i) {
    // Tested before each instruction, since the one before may have started a pause. What is left
    // of the batch is then lost, as Advance has already taken it off the budget.
    if (!running_ || controller_.uptimeMs() < pausedUntil_) return;
    const bool first = firstAfterRun_;
    firstAfterRun_ = false;
    if (!Execute(first)) return;
  }
}

void Interpreter::StepOnce() {
  if ((stale_ || !program_) && !Load()) return;
  SetState(Controller::kRun);
  // When Execute returns false it has already set the final state, such as a fault, and a plain
  // stop must not overwrite it.
  if (Execute(true)) SetState(Controller::kStop);
}

bool Interpreter::StopsBefore(uint32_t pc) {
  // An unused slot holding 0 matches nothing, because Execute lets only counters from 1 up get
  // here.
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
  if (!program_ || pc_ < 1 || pc_ > code_.size()) {
    SetState(Controller::kPcOutOfRange);
    return false;
  }
  // A run starts with the instruction it stands on, even where a breakpoint holds it.
  if (!firstAfterRun && StopsBefore(pc_)) {
    SetState(Controller::kStop);
    return false;
  }
  // The counter moves on before the instruction runs, so jumps can simply overwrite it and CallSub
  // can save it as the return address. Instruction 1 is code_[0], hence the - 1.
  current_ = pc_++;
  const bool goesOn = Dispatch(code_[current_ - 1]);
  ++executed_;
  // Stored after Dispatch, so block 7 shows where a jump, call or return led, and also where a
  // failed run stood.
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
  // An empty stack gives integer 0 instead of a fault. CallSub and CallLibrary therefore compare
  // their argument count with the stack size first, or missing arguments would turn into zeros.
  if (stack_.empty()) return Value::Integer(0);
  Value v = stack_.back();
  stack_.pop_back();
  return v;
}

bool Interpreter::Push(const Value& v) {
  // A full stack refuses the value; Dispatch turns the false into a fault.
  if (stack_.size() >= kStackLimit) return false;
  stack_.push_back(v);
  return true;
}

Value Interpreter::Dereference(const Value& v) const {
  // Reads the variable's value at this moment, in the type the reference carries. Other values
  // pass through, so callers needn't check the kind.
  if (v.kind != Value::Kind::kReference) return v;
  return ReadVariable(controller_.ram(), v.address, v.type);
}

Value* Interpreter::Parameter(uint8_t number) {
  // Parameters count from 1 and belong to the innermost call. The pointer goes into frames_, so it
  // must not be kept across a call or return.
  if (frames_.empty() || number < 1 || number > kParameters) return nullptr;
  return &frames_.back().parameters[number - 1];
}

std::optional<Value> Interpreter::Operand(const ImageInstruction& in) {
  switch (in.mode) {
    case kConstant:
      // LONG constants are integers; every other constant is a single-precision real.
      if (in.type == kLong) return Value::Integer(static_cast<int32_t>(in.value()));
      // The 32 bits are taken as a float, not converted: 0x3F800000 gives 1.0, not 1065353216.
      return Value::Real(std::bit_cast<float>(in.value()));
    case kGlobal:
    case kLocal:
      if (in.type == kStringType) return Value::Text(in.offset());
      return ReadVariable(controller_.ram(), Address(in), in.type);
    case kParameter: {
      const Value* p = Parameter(in.offset());
      if (p == nullptr) return std::nullopt;
      const Value v = Dereference(*p);
      // Text is left as it is, and so is a value whose operand type has no size; the rest is
      // converted to the type the instruction asks for.
      return TypeSize(in.type) > 0 && v.kind != Value::Kind::kText ? ConvertTo(v, in.type) : v;
    }
    default:
      return std::nullopt;
  }
}

bool Interpreter::Store(const ImageInstruction& in, const Value& value) {
  // Resolved first, so what gets stored is the value and not a reference to some other variable.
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
      // Writing through the reference changes the caller's variable, in that variable's own type
      // and not the instruction's. A parameter passed by value changes only in this frame.
      if (p->kind == Value::Kind::kReference) {
        WriteVariable(controller_.ram(), p->address, p->type, v);  // a variable passed in
      } else {
        *p = TypeSize(in.type) > 0 ? ConvertTo(v, in.type) : v;
      }
      return true;
    }
    default:
      return false;
  }
}

// A FOR loop's test: the loop variable is compared with the limit by the sign of the step,
// so a negative step counts down.
bool Interpreter::ForLoopTest(const Instruction& in) {
  // The limit was pushed last, so it comes off first. A step that is zero or has no operand keeps
  // the <= test; with step -1, variable 3 and limit 1, 3 >= 1 lets the loop go on.
  const Value limit = Dereference(Pop());
  const Value variable = Dereference(Pop());
  Operator op = Operator::kLe;
  if (const auto s = Operand(in.step); s && Apply(Operator::kLt, *s, Value::Integer(0)).IsTrue()) {
    op = Operator::kGe;
  }
  return Push(Apply(op, variable, limit));
}

// LDX and STX on an element, and LDX of a whole array passed to a call.
bool Interpreter::Element(const Instruction& in) {
  const bool whole = in.op == Op::kLoadArray;
  const bool store = in.op == Op::kStoreElement;
  // The value to store lies above the index, so it has to be popped before it.
  const Value value = store ? Pop() : Value{};
  const int32_t index = whole ? 0 : Dereference(Pop()).AsInteger();
  uint32_t base = Address(in.image);
  if (in.image.mode == kParameter) {
    const Value* p = Parameter(in.image.offset());
    if (p == nullptr || p->kind != Value::Kind::kReference) return false;
    // For an array passed in, the instruction names the parameter and the base address comes from
    // the reference inside it.
    base = p->address;
  } else if (in.image.mode != kGlobal && in.image.mode != kLocal) {
    return false;
  }
  const uint8_t type = ElementType(in.image.type);
  if (TypeSize(type) == 0) return false;
  // Indexes count from 0: with 4-byte elements and base 300, index 2 is at 308.
  const uint32_t address =
      base + static_cast<uint32_t>(index) * static_cast<uint32_t>(TypeSize(type));
  if (whole) return Push(Value::Reference(address, type));  // the array passes by reference
  if (store) {
    WriteVariable(controller_.ram(), address, type, Dereference(value));
    return true;
  }
  return Push(ReadVariable(controller_.ram(), address, type));
}

std::vector<Value> Interpreter::PopArguments(int count) {
  std::vector<Value> args(static_cast<size_t>(count));
  // Filled from the back, because the last argument is on top: pushing 1, 2, 3 gives {1, 2, 3}.
  for (int i = count - 1; i >= 0; --i) args[static_cast<size_t>(i)] = Pop();
  return args;
}

bool Interpreter::CallSub(const Instruction& in) {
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
  // Taken after the arguments are off the stack, so Return can cut back to here and leave just the
  // result in their place.
  frame.stackBase = stack_.size();
  frames_.push_back(frame);
  pc_ = in.target;
  return true;
}

bool Interpreter::Return(const ImageInstruction& in) {
  if (frames_.empty()) return false;
  std::optional<Value> v;
  if (in.mode == kConstant) {
    v = Value::Real(std::bit_cast<float>(in.value()));  // returned constants are reals
  } else {
    // The operand is read while the frame still exists, since it may be one of the frame's own
    // parameters.
    v = Operand(in);
  }
  if (!v) return false;
  const Frame frame = frames_.back();
  frames_.pop_back();
  // Drops whatever the subroutine left behind, such as values of an unfinished expression.
  if (stack_.size() > frame.stackBase) stack_.resize(frame.stackBase);
  pc_ = frame.returnPc;
  return Push(*v);
}

bool Interpreter::CallLibrary(const ImageInstruction& in) {
  const int32_t count = Pop().AsInteger();
  if (count < 0 || static_cast<size_t>(count) > stack_.size()) return false;
  auto args = PopArguments(count);
  // Unlike CallSub, which passes references on, a library routine gets plain values and cannot
  // change a variable through its arguments.
  for (auto& a : args) a = Dereference(a);
  const RoutineContext context{controller_.clock(), controller_.eepromData(),
                               controller_.uptimeMs()};
  const Value result = library_.Call(static_cast<int>(in.value()), args, context);
  // A restart has emptied the stack and set the counter to 1, so pushing the result would leave a
  // stray value for the new run.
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
  // Read from the deepest item up, so the text keeps the order of pushing: with 5 values and a
  // count of 3, items 2, 3 and 4 are joined.
  for (size_t i = stack_.size() - count; i < stack_.size(); ++i) {
    text += library_.Format(Dereference(stack_[i]));
  }
  stack_.resize(stack_.size() - count);
  return text;
}

void Interpreter::Print(const ImageInstruction& in) {
  // The instruction's fields are reused here: block is the line, offset the column and type the
  // number of items to print.
  library_.display().Write(in.block(), in.offset(), PopText(in.type));
}

void Interpreter::SendSms(const ImageInstruction& in) {
  uint32_t phone = in.value();
  // A phone of 0 means the number is on the stack, above the text items, so it must be popped
  // before PopText takes those.
  if (phone == 0) phone = static_cast<uint32_t>(Dereference(Pop()).AsInteger());
  library_.SendSms(phone, PopText(in.type));
}

bool Interpreter::Dispatch(const Instruction& in) {
  const ImageInstruction& image = in.image;
  bool ok = true;
  switch (in.op) {
    case Op::kStore:
      ok = Store(image, Pop());
      break;
    case Op::kPushBack:
      // The increment at a FOR loop's end carries no address: its value stays on the
      // stack for the loop's own STORE, where the following JMP goes back to.
      ok = Push(Dereference(Pop()));
      break;
    case Op::kLoad: {
      const auto v = Operand(image);
      ok = v && Push(*v);
      break;
    }
    case Op::kBinary: {
      // The right operand was pushed last: for 3 <= 5, b is 5 and a is 3.
      const Value b = Dereference(Pop());
      const Value a = Dereference(Pop());
      ok = Push(Apply(in.binary, a, b));
      break;
    }
    case Op::kForTest:
      ok = ForLoopTest(in);
      break;
    case Op::kNegate:
      ok = Push(Negate(Dereference(Pop())));
      break;
    case Op::kJump:
      pc_ = in.target;
      break;
    case Op::kJumpIfFalse:
      if (!Dereference(Pop()).IsTrue()) pc_ = in.target;
      break;
    case Op::kEnd:
      // The program ends here and stays on its last instruction.
      pc_ = current_;
      SetState(Controller::kStop);
      return false;
    case Op::kNop:
      break;
    case Op::kLoadReal:
      ok = Push(Value::Real(std::bit_cast<float>(image.value())));
      break;
    case Op::kLoadElement:
    case Op::kStoreElement:
    case Op::kLoadArray:
      ok = Element(in);
      break;
    case Op::kLoadRef:
      if (image.mode == kParameter) {
        const Value* p = Parameter(image.offset());
        ok = p != nullptr && Push(*p);  // a reference passes on as it came
      } else if (image.mode == kGlobal || image.mode == kLocal) {
        ok = Push(Value::Reference(Address(image), ElementType(image.type)));
      } else {
        ok = false;
      }
      break;
    case Op::kReturn:
      ok = Return(image);
      break;
    case Op::kCall:
      ok = CallSub(in);
      break;
    case Op::kPop:
      Pop();
      break;
    case Op::kCallLibrary:
      ok = CallLibrary(image);
      break;
    case Op::kPrint:
      Print(image);
      break;
    case Op::kSms:
      SendSms(image);
      break;
  }
  // Failures from the cases meet here. kEnd returns earlier, since a normal end also gives false
  // but must keep the stop state.
  if (!ok) Fault();
  return ok;
}

}  // namespace veltra::sim
