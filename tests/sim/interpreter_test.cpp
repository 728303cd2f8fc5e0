// Programs compiled by the real compiler, transferred and run by the simulated controller.
#include "sim/interpreter.h"

#include <gtest/gtest.h>

#include "sim/bus.h"
#include "tests/sim/compiled_program.h"

namespace veltra::sim {
namespace {

using namespace std::chrono_literals;
using testing::Compile;
using testing::CompiledProgram;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Holds the project model, a controller with code 1 and the program last compiled. A test names
// its variables in model_ before Start, because the compiler reads the model there; after that it
// advances controller time and reads the results from the controller's RAM.
class SimInterpreter : public ::testing::Test {
 protected:
  // Compiles, transfers and starts the program with a reset command.
  void Start(std::string_view source) {
    // A failed ASSERT in here leaves only Start; the test that called it goes on with its next
    // line.
    program_ = Compile(source, model_);
    ASSERT_TRUE(program_.ok) << Joined(program_.messages);
    testing::Transfer(c_, program_.image);
    ASSERT_TRUE(Command(Controller::kResetPc));
    ASSERT_EQ(c_.state(), Controller::kRun);
  }
  // Lets the program run until it stops, a minute of controller time at most.
  void RunToEnd() {
    // 600 steps of 100 ms make the minute. A program that never ends leaves this loop still in
    // kRun, so tests check for kStop afterwards.
    for (int i = 0; i < 600 && c_.state() == Controller::kRun; ++i) c_.Advance(100ms);
  }
  Value Variable(const project::VariableTable& table, size_t slot) const {
    const auto type = static_cast<uint8_t>(table.tipo());
    // The flat RAM address is the block times 256 plus the slot's offset in that block.
    return ReadVariable(const_cast<Controller&>(c_).ram(),
                        static_cast<uint32_t>(table.bloque() * 256 + table.offset(slot)), type);
  }
  // Names the table's first slots, in order.
  static void Declare(project::VariableTable& table, std::initializer_list<const char*> names) {
    size_t slot = 0;
    for (const char* name : names) table[slot++].nombre = name;
  }
  // The control area's words: program counter, breakpoint slots (1..5), run-to target.
  static constexpr int BreakpointSlot(int n) {
    // Slots count from 1 and take four bytes each, so slot 3 starts 8 bytes after
    // kBreakpointOffset.
    return Interpreter::kBreakpointOffset + 4 * (n - 1);
  }
  // A command to the controller, as the host writes it to the state byte.
  bool Command(uint8_t command) {
    // This has to be HostWrite: a plain Write to the state byte only stores the value and starts
    // nothing.
    return c_.HostWrite(Controller::kControlBlock, Controller::kStateOffset, Bytes{command});
  }
  void SetStepMode(bool on) {
    ASSERT_TRUE(c_.Write(Controller::kControlBlock, Interpreter::kStepModeOffset,
                         Bytes{on ? Interpreter::kStepMode : uint8_t{0}}));
  }
  uint32_t Pc() { return Word(Controller::kPcOffset); }
  uint32_t Word(int offset) {
    const auto b = c_.block(Controller::kControlBlock);
    // The low byte comes first. The top byte is widened to uint32_t before the shift, because 0x80
    // or more shifted by 24 would not fit in an int.
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | uint32_t{b[offset + 3]} << 24;
  }
  void SetWord(int offset, uint32_t v) {
    const Bytes bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    ASSERT_TRUE(c_.Write(Controller::kControlBlock, static_cast<uint16_t>(offset), bytes));
  }
  std::string Listing() const { return Joined(program_.listing); }
  // A DIM variable's address, from the symbol listing ("var X @6,4").
  uint32_t DimAddress(const std::string& name) const {
    for (const auto& line : program_.listing) {
      // Scalars and arrays have different heads in the listing. The " @" after the name keeps A
      // from matching a variable called AB.
      for (const std::string& head : {"var " + name + " @", "var array " + name + " @"}) {
        if (line.rfind(head, 0) == 0) {
          const std::string at = line.substr(head.size());
          // "6,4" gives 6 * 256 + 4 = 1540. The first stoi stops at the comma and so yields the
          // block alone.
          return static_cast<uint32_t>(std::stoi(at) * 256 +
                                       std::stoi(at.substr(at.find(',') + 1)));
        }
      }
    }
    // Marks the test as failed without ending it; the caller carries on with address 0.
    ADD_FAILURE() << "no variable " << name;
    return 0;
  }
  Value Dim(const std::string& name, uint8_t type, int index = 0) {
    // Elements lie back to back, so element 2 of an INTEGER array starts 4 bytes after its first.
    return ReadVariable(c_.ram(), DimAddress(name) + static_cast<uint32_t>(index * TypeSize(type)),
                        type);
  }
  Library& library() { return c_.interpreter().library(); }

  project::ProjectModel model_;
  Controller c_{1};
  CompiledProgram program_;
};

TEST_F(SimInterpreter, SumsOneToTenIntoALongProjectVariable) {
  model_.SGLong[0].nombre = "SUMA";
  Start("DIM i AS INTEGER\nSUMA = 0\nFOR i = 1 TO 10 STEP 1\nSUMA = SUMA + i\nNEXT\n");
  RunToEnd();
  EXPECT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(Variable(model_.SGLong, 0).AsInteger(), 55) << Listing();
}

// SUMA3 calls DOBLE from inside its own body, so the parameters of the outer call have to survive
// the inner one. The bare call DOBLE(N) drops the returned value, so the 82 in N can only have
// come through the parameter.
TEST_F(SimInterpreter, NestedSubsTakeParametersAndReturnValues) {
  Declare(model_.SGLong, {"R", "N", "K"});
  Start(
      "SUB DOBLE(x AS LONG)\n"
      "x = x * 2\n"
      "RETURN x\n"
      "ENDSUB\n"
      "SUB SUMA3(a AS LONG, b AS LONG, c AS BYTE)\n"
      "a = DOBLE(a)\n"
      "a = a + b + c\n"
      "RETURN a\n"
      "ENDSUB\n"
      "SUB CINCO()\n"
      "RETURN 5\n"
      "ENDSUB\n"
      "R = SUMA3(5, 7, 300)\n"
      "N = 41\n"
      "DOBLE(N)\n"
      "K = CINCO()\n"
      "K = K + 1\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(Variable(model_.SGLong, 0).AsInteger(), 10 + 7 + 44);  // 300 as a BYTE is 44
  EXPECT_EQ(Variable(model_.SGLong, 1).AsInteger(), 82);  // a variable is passed by reference
  EXPECT_EQ(Variable(model_.SGLong, 2).AsInteger(), 6);
}

TEST_F(SimInterpreter, AnArrayArgumentPassesItsFirstElementByReference) {
  model_.SGLong[0].nombre = "R";
  Start(
      "DIM T[3] AS BYTE\n"
      "SUB DUPLICA(x AS BYTE)\n"
      "x = x * 2\n"
      "RETURN x\n"
      "ENDSUB\n"
      "T[0] = 9\n"
      "T[1] = 1\n"
      "R = DUPLICA(T)\n"
      "R = R + T[1]\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  // DUPLICA turns T[0] from 9 into 18 in place and returns 18; T[1] is untouched and adds 1.
  EXPECT_EQ(Variable(model_.SGLong, 0).AsInteger(), 19);
  EXPECT_EQ(Dim("T", kByte, 0).AsInteger(), 18);
}

TEST_F(SimInterpreter, ArraysOfEveryTypeWrapOnStore) {
  Start(
      "DIM AI[3] AS INTEGER\nDIM AC[3] AS CHAR\nDIM AB[3] AS BYTE\nDIM AF[3] AS FLOAT\n"
      "DIM AL[3] AS LONG\nDIM i AS INTEGER\n"
      "FOR i = 0 TO 2 STEP 1\n"
      "AI[i] = i * 20000\n"
      "AC[i] = i * 100\n"
      "AB[i] = i * 200 - 1\n"
      "AF[i] = i * 1.5\n"
      "AL[i] = 2147483647 + i\n"
      "NEXT\n"
      "AI[0] = AI[1] + AC[1] + AB[0]\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  struct Case {
    const char* name;
    uint8_t type;
    int index;
    double expected;
  };
  // Stores keep the low bits of the type. 40000 in an INTEGER is 40000 - 65536 = -25536, 200 in a
  // CHAR is 200 - 256 = -56, and in a BYTE -1 becomes 255 and 399 becomes 143. The last case adds
  // three element types without wrapping on the way: 20000 + 100 + 255 = 20355.
  for (const Case& k :
       {Case{"AI", kInteger, 1, 20000}, Case{"AI", kInteger, 2, -25536}, Case{"AC", kChar, 2, -56},
        Case{"AB", kByte, 0, 255}, Case{"AB", kByte, 2, 143}, Case{"AF", kFloat, 2, 3.0},
        Case{"AL", kLong, 1, -2147483648.0}, Case{"AI", kInteger, 0, 20355}}) {
    // All the expected values are exact in a float, -2147483648 being a power of two, so plain
    // equality works here.
    EXPECT_EQ(Dim(k.name, k.type, k.index).AsReal(), static_cast<float>(k.expected))
        << k.name << "[" << k.index << "]";
  }
}

TEST_F(SimInterpreter, RealArithmeticAndMixedTypes) {
  Declare(model_.SGFloat, {"F1", "F2"});
  Declare(model_.SGLong, {"L1", "L2", "L3"});
  model_.SGInteger[0].nombre = "I1";
  model_.SGByte[0].nombre = "B1";
  model_.SGChar[0].nombre = "C1";
  Start(
      "F1 = 7 / 2\n"
      "F2 = 7 / 2.0 + 0.25\n"
      "L1 = 2.9 * 2\n"
      "L2 = 0 - 7 % 3\n"
      "L3 = -L1 + 1\n"
      "I1 = 32767 + 1\n"
      "B1 = 0 - 1\n"
      "C1 = 130\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(Variable(model_.SGFloat, 0).AsReal(), 3.0f);  // integers divide as integers
  // The 2.0 makes the division real: 3.5 + 0.25.
  EXPECT_EQ(Variable(model_.SGFloat, 1).AsReal(), 3.75f);
  EXPECT_EQ(Variable(model_.SGLong, 0).AsInteger(), 5);  // 5.8 truncated on store
  EXPECT_EQ(Variable(model_.SGLong, 1).AsInteger(), -1);
  // The minus sign takes L1 alone: -5 + 1 = -4, where negating the sum would give -6.
  EXPECT_EQ(Variable(model_.SGLong, 2).AsInteger(), -4);
  // One past the top of the range wraps to the bottom, 32768 - 65536. Likewise -1 in the BYTE
  // below is 255, and 130 in the CHAR is 130 - 256 = -126.
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), -32768);
  EXPECT_EQ(Variable(model_.SGByte, 0).AsInteger(), 255);
  EXPECT_EQ(Variable(model_.SGChar, 0).AsInteger(), -126);
}

TEST_F(SimInterpreter, ForLoopWithAVariableStepRunsBothWays) {
  Declare(model_.SGInteger, {"PASO", "VUELTAS", "ULTIMO", "ARRIBA", "I"});
  Start(
      "PASO = 0 - 2\n"
      "FOR I = 10 TO 1 STEP PASO\n"
      "VUELTAS = VUELTAS + 1\n"
      "ULTIMO = I\n"
      "NEXT\n"
      "PASO = 3\n"
      "FOR I = 1 TO 10 STEP PASO\n"
      "ARRIBA = ARRIBA + I\n"
      "NEXT\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 5);  // 10, 8, 6, 4, 2
  EXPECT_EQ(Variable(model_.SGInteger, 2).AsInteger(), 2);
  EXPECT_EQ(Variable(model_.SGInteger, 3).AsInteger(), 1 + 4 + 7 + 10);
  EXPECT_EQ(Variable(model_.SGInteger, 4).AsInteger(), 13);  // the first value past the limit
}

TEST_F(SimInterpreter, IfElseAndWhile) {
  Declare(model_.SGInteger, {"N", "A", "B", "C"});
  Start(
      "WHILE N < 7\nN = N + 1\nWEND\n"
      "IF N = 7 THEN\nA = 1\nELSE\nA = 2\nENDIF\n"
      "IF N > 100 THEN\nB = 1\nELSE\nB = 2\nENDIF\n"
      "IF N = 7 AND A = 2 OR B = 2 THEN\nC = 3\nENDIF\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 7);
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 1);
  EXPECT_EQ(Variable(model_.SGInteger, 2).AsInteger(), 2);
  // A is 1, so N = 7 AND A = 2 is false, and it is B = 2 that makes the condition true.
  EXPECT_EQ(Variable(model_.SGInteger, 3).AsInteger(), 3);
}

TEST_F(SimInterpreter, PrintsNumbersAndStringsOnTheDisplay) {
  model_.SGFloat[0].nombre = "T";
  model_.SGLong[0].nombre = "L";
  Start(
      "T = 21.25\nL = 0 - 12\n"
      "PRINT(0, 0, \"T=\", T, \"ºC\")\n"
      "PRINT(1, 10, L, \"|\", 2.5, \"abcdef\")\n"
      "ENVIASMS(612345678, \"Nivel \", L)\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  const auto& lines = library().display().lines();
  // The literal is split because a C straight after \xDF would be read as another hex digit. The
  // text takes 9 of the 16 columns and spaces fill the rest.
  EXPECT_EQ(lines[0],
            "T=21.25\xDF"
            "C       ");
  EXPECT_EQ(lines[1], "          -12|2.");  // cut at the last column
  // The ordinal sign in the source is stored as the display's own code 0xDF, and Readable turns
  // that into a degree sign.
  EXPECT_EQ(Display::Readable(lines[0]), "T=21.25\u00B0C       ");
  ASSERT_EQ(library().messages().size(), 1u);
  // The number comes first, then a space, then the text arguments joined with nothing between
  // them.
  EXPECT_EQ(library().messages()[0], "612345678 Nivel -12");
}

TEST_F(SimInterpreter, TimersCountSecondsOfControllerTime) {
  model_.SGTemporizadores[0] = {"ESPERA", "", "3"};
  Declare(model_.SGInteger, {"HECHO", "SEG"});
  Start(
      "ArrancaTimer(ESPERA)\n"
      "WHILE TimerCumplido(ESPERA) = 0\nWEND\n"
      "HECHO = 1\n"
      "SEG = ValorContadorTimer(ESPERA)\n"
      "ParaTimer(ESPERA)\n");
  // The timer is set to 3 seconds. At 2.9 s the program must still be waiting in its loop, and 200
  // ms later, at 3.1 s, it must have finished.
  c_.Advance(2900ms);
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 0);
  EXPECT_EQ(c_.state(), Controller::kRun);
  c_.Advance(200ms);
  EXPECT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 1);
  // The counter gives whole seconds, and it is read before ParaTimer stops the timer.
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 3);
}

TEST_F(SimInterpreter, SchedulesFollowTheClock) {
  // The last field is a mask of days with Sunday as bit 0: 34 = 2 + 32 sets bits 1 and 5.
  // GetDiaSemana counts Sunday as 1, so a day's bit is its number minus one.
  model_.SGHorarios[0] = {"LABORAL", "8", "30", "17", "45", "34"};  // Monday and Friday
  Declare(model_.SGInteger, {"DENTRO", "HORA", "DIA"});
  Start(
      "WHILE 1 = 1\n"
      "DENTRO = EstaDentroDeHorario(LABORAL)\n"
      "HORA = GetHora()\n"
      "DIA = GetDiaSemana()\n"
      "WEND\n");
  struct Case {
    const char* clock;
    int inside;
    int weekday;
  };
  // The start of the schedule is inside it and the end is not: 08:30 gives 1, 17:45 gives 0.
  // Tuesday at 09:00 is within the hours and fails on the day alone.
  for (const Case& k : {Case{"2024-01-01T09:00:00", 1, 2}, Case{"2024-01-01T17:45:00", 0, 2},
                        Case{"2024-01-02T09:00:00", 0, 3}, Case{"2024-01-05T08:30:00", 1, 6}}) {
    ASSERT_TRUE(c_.clock().SetIso(k.clock));
    // The program loops without end, so it needs controller time after each clock change to
    // refresh its variables.
    c_.Advance(50ms);
    EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), k.inside) << k.clock;
    EXPECT_EQ(Variable(model_.SGInteger, 2).AsInteger(), k.weekday) << k.clock;
  }
  // Left over from the last case, whose clock stood at 08:30.
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 8);
}

TEST_F(SimInterpreter, PeekAndPokeReachEepromBytes) {
  Declare(model_.SGLong, {"V1", "V2"});
  model_.SGInteger[0].nombre = "DIR";
  // Written before Start, so reading it back also shows that the transfer and the reset leave the
  // EEPROM as it was.
  ASSERT_TRUE(c_.WriteEeprom(20, Bytes{0x34, 0x12}));
  Start(
      "Poke(10, 300)\n"
      "V1 = Peek(10, 1)\n"
      "V2 = Peek(20, 2)\n"
      "DIR = 800\n"
      "Poke(DIR, 9)\n");
  RunToEnd();
  ASSERT_EQ(c_.state(), Controller::kStop) << Listing();
  EXPECT_EQ(c_.eeprom()[10], 44);
  // Poke stores one byte, so 300 is kept as 300 - 256 = 44.
  EXPECT_EQ(Variable(model_.SGLong, 0).AsInteger(), 44);
  // Peek with a size of 2 takes the low byte first: 0x34 at 20 and 0x12 at 21.
  EXPECT_EQ(Variable(model_.SGLong, 1).AsInteger(), 0x1234);
  // The poke at 800 is dropped without an error state, as the program still ended in kStop.
  EXPECT_EQ(c_.eeprom()[800], 0);  // past the program's EEPROM bytes
}

TEST_F(SimInterpreter, ChecksumErrorGivesStateFour) {
  program_ = Compile("Beep(1)\n", model_);
  ASSERT_TRUE(program_.ok);
  Bytes image = program_.image;
  // One flipped bit is enough to make the byte sum differ from the check stored in the image.
  image[200] ^= 0x01;
  testing::Transfer(c_, image);
  ASSERT_TRUE(Command(Controller::kResetPc));
  // No time has passed since the command, so the check belongs to the reset itself and not to the
  // first instruction.
  EXPECT_EQ(c_.state(), Controller::kCrcError);
  // The good image transferred again runs.
  testing::Transfer(c_, program_.image);
  ASSERT_TRUE(Command(Controller::kResetPc));
  RunToEnd();
  EXPECT_EQ(c_.state(), Controller::kStop);
  EXPECT_EQ(library().beeps(), 1);
}

TEST_F(SimInterpreter, JumpOutOfTheListGivesStateFive) {
  // A hand-made image: one JMP to instruction 5 of a one-instruction list.
  Bytes image{0, 0, 1, 0, 0, 0, 0, 12, 0, 5, 5, 0, 0, 0, 0};
  // The length is taken before the check byte is appended, so it is 15.
  image[0] = static_cast<uint8_t>(image.size());
  uint8_t sum = 0;
  // The sum starts at byte 2 and so leaves out the length: 1 + 12 + 5 + 5 = 23.
  for (size_t i = 2; i < image.size(); ++i) sum = static_cast<uint8_t>(sum + image[i]);
  image.push_back(sum);
  testing::Transfer(c_, image);
  ASSERT_TRUE(Command(Controller::kResetPc));
  c_.Advance(10ms);
  EXPECT_EQ(c_.state(), Controller::kPcOutOfRange);
  // The counter keeps the bad target, which shows where the jump led.
  EXPECT_EQ(Pc(), 5u);
}

constexpr const char* kCounting =
    "WHILE 1 = 1\n"  // line 1
    "A = A + 1\n"    // line 2
    "B = B + 1\n"    // line 3
    "WEND\n";

TEST_F(SimInterpreter, BreakpointStopsBeforeTheInstructionOfItsLine) {
  Declare(model_.SGInteger, {"A", "B"});
  Start(kCounting);
  // Start left the program in kRun, but no controller time has passed, so A and B are still 0.
  Command(Controller::kStop);
  const uint32_t line3 = program_.InstructionOf(3);
  ASSERT_GT(line3, 0u);
  // Slots 1 and 2 stay 0, so a stop here shows that empty slots do not end the search.
  SetWord(BreakpointSlot(3), line3);
  Command(Controller::kResetPc);
  c_.Advance(100ms);
  EXPECT_EQ(c_.state(), Controller::kStop);
  EXPECT_EQ(Pc(), line3);
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 1);
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 0);
  // Run goes on from the breakpoint and stops there again after one more pass.
  Command(Controller::kRun);
  // Run has to carry out the instruction under the breakpoint first, or it would stop again at
  // once. B becomes 1, the loop goes round, A becomes 2 and the program stops before B is raised
  // again.
  c_.Advance(100ms);
  EXPECT_EQ(c_.state(), Controller::kStop);
  EXPECT_EQ(Pc(), line3);
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 2);
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 1);
}

// In step mode a run command carries out one instruction and then stops, however much time
// follows. The first step is taken by the reset, the other four by run commands.
TEST_F(SimInterpreter, StepModeRunsOneInstructionPerRun) {
  Declare(model_.SGInteger, {"A", "B"});
  Start(kCounting);
  Command(Controller::kStop);
  SetStepMode(true);
  Command(Controller::kResetPc);
  c_.Advance(100ms);
  EXPECT_EQ(c_.state(), Controller::kStop);
  EXPECT_EQ(Pc(), 2u);  // the start jump ran
  for (uint32_t expected = 3; expected <= 6; ++expected) {
    Command(Controller::kRun);
    // The command only sets the state; the instruction waits for Advance.
    EXPECT_EQ(c_.state(), Controller::kRun);
    c_.Advance(100ms);
    EXPECT_EQ(c_.state(), Controller::kStop);
    // No jump is taken in these four steps, so the counter rises by one each time, from 2 to 6.
    EXPECT_EQ(Pc(), expected) << Listing();
  }
  // Released, the program runs freely again.
  SetStepMode(false);
  Command(Controller::kRun);
  c_.Advance(100ms);
  EXPECT_EQ(c_.state(), Controller::kRun);
  // A single pass per run would leave B far below this, so more than 10 shows that the loop is no
  // longer stepped.
  EXPECT_GT(Variable(model_.SGInteger, 1).AsInteger(), 10);
}

// A run-to target takes precedence over step mode: the program runs through several instructions
// and stops before the target. The target works once, after which step mode applies again.
TEST_F(SimInterpreter, RunToTargetStopsOnceAtItsInstruction) {
  Declare(model_.SGInteger, {"A", "B"});
  Start(kCounting);
  Command(Controller::kStop);
  SetStepMode(true);
  const uint32_t line3 = program_.InstructionOf(3);
  SetWord(Interpreter::kRunToOffset, line3);
  // No reset is needed, as the one in Start left the counter at the first instruction.
  Command(Controller::kRun);
  c_.Advance(100ms);
  EXPECT_EQ(c_.state(), Controller::kStop);
  EXPECT_EQ(Pc(), line3);
  EXPECT_EQ(Word(Interpreter::kRunToOffset), 0u);  // the target is used up
  Command(Controller::kRun);
  c_.Advance(100ms);
  EXPECT_EQ(Pc(), line3 + 1);  // back to one instruction per run
}

TEST_F(SimInterpreter, PauseWaitsControllerTime) {
  model_.SGInteger[0].nombre = "X";
  Start("Pause(500)\nX = 1\n");
  // 400 ms falls short of the 500 ms pause, and the 200 ms added below bring the total to 600 ms.
  c_.Advance(400ms);
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 0);
  c_.Advance(200ms);
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 1);
}

TEST_F(SimInterpreter, KeypadAndEditing) {
  model_.SGInteger[0].nombre = "K";
  model_.SGFloat[0].nombre = "V";
  Start(
      "WHILE K = 0\nK = Input()\nWEND\n"
      "InicioEdicion(1, 4, 7)\n"
      "WHILE EnEdicion() = 1\nWEND\n"
      "V = ValorEditado()\n");
  c_.Advance(50ms);
  // The program asks for a key over and over while Input gives 0. 49 is the code of the character
  // 1, and it must reach K unchanged.
  library().keypad().Press(49);
  c_.Advance(50ms);
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 49);
  // InicioEdicion takes row, column and starting value, so the 7 stands on row 1 after four
  // blanks.
  EXPECT_EQ(library().display().lines()[1], "    7           ");
  // The first digit typed replaces the 7, so the result is 12.5 and not 712.5; 13 ends the
  // editing. All five keys are pressed before time moves on, so a later key must not overwrite an
  // earlier one.
  for (uint8_t key : {uint8_t{'1'}, uint8_t{'2'}, uint8_t{'.'}, uint8_t{'5'}, uint8_t{13}}) {
    library().keypad().Press(key);
  }
  c_.Advance(50ms);
  EXPECT_EQ(c_.state(), Controller::kStop);
  EXPECT_EQ(Variable(model_.SGFloat, 0).AsReal(), 12.5f);
}

TEST_F(SimInterpreter, TheOperatorTypesAScheduleStartThatTheProgramThenFollows) {
  // The schedule runs from 08:00 to 09:00, and 127 sets the bits of all seven days.
  model_.SGHorarios[0] = {"RIEGO", "8", "0", "9", "0", "127"};
  Declare(model_.SGInteger, {"ANTES", "DENTRO"});
  Start(
      "ANTES = InputHoraIni(RIEGO)\n"
      "WHILE EnEdicion() = 1\nWEND\n"
      "WHILE 1 = 1\nDENTRO = EstaDentroDeHorario(RIEGO)\nWEND\n");
  // 06:30 is outside the schedule as compiled and falls inside it only once the start has been
  // changed to 6.
  ASSERT_TRUE(c_.clock().SetIso("2024-01-01T06:30:00"));
  c_.Advance(50ms);
  // InputHoraIni returns at once with the hour in force, 8, and the editing goes on while the
  // program runs.
  EXPECT_EQ(Variable(model_.SGInteger, 0).AsInteger(), 8);
  EXPECT_EQ(Display::Readable(library().display().lines()[0]), "HORA INICIO     ");
  // The first loop holds the program back until the editing ends, so DENTRO has not been assigned
  // yet.
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 0);  // still editing
  for (uint8_t key : {uint8_t{'6'}, uint8_t{13}}) library().keypad().Press(key);
  c_.Advance(50ms);
  EXPECT_EQ(library().display().lines()[1], "6               ");
  EXPECT_EQ(Variable(model_.SGInteger, 1).AsInteger(), 1) << Listing();  // 06:00 to 09:00
}

// Follows a value from a unit's input to its output: the poll brings input 1 into block 5, the
// program copies ENTRADA1 to SALIDA3, and the output reaches point 3 of the unit. The test uses a
// controller on a bus of its own because c_ has no bus, and so it does by hand what Start does for
// c_.
TEST_F(SimInterpreter, ZurPointsFollowTheUnitsInBlockFiveAndTen) {
  Bus bus;
  Controller& c = bus.Add(3);
  ZurUnit& unit = bus.AddZur(5, {2, 1, 0, 0});
  model_.SGZurs[0] = {"5", "MODULAR", {"ENTRADA LOGICA", "SALIDA LOGICA", "NADA", "NADA"}};
  // Unit 6 is declared in the project but not added to the bus, so that its polls go unanswered.
  model_.SGZurs[1] = {"6", "MODULAR", {"ENTRADA LOGICA", "NADA", "NADA", "NADA"}};
  model_.SGPtosZur[0].nombre = "ENTRADA1";
  // Slots count from 0 and points from 1, so slot 2 is point 3, an output on the second module.
  model_.SGPtosZur[2].nombre = "SALIDA3";
  Declare(model_.SGInteger, {"ESTADO", "ESTADO2"});
  program_ = Compile(
      "WHILE 1 = 1\nSALIDA3 = ENTRADA1\nESTADO = EstadoZur(5)\nESTADO2 = EstadoZur(6)\nWEND\n",
      model_);
  ASSERT_TRUE(program_.ok) << Joined(program_.messages);
  testing::Transfer(c, program_.image);
  c.HostWrite(7, 0, Bytes{Controller::kResetPc});
  // Set before any time passes, so the program's first polls already find it.
  ASSERT_TRUE(unit.SetInput(1, 1));
  c.Advance(50ms);
  EXPECT_EQ(c.block(5)[0], 1);
  EXPECT_EQ(unit.point(3), 1);
  EXPECT_FALSE(unit.resetPending());  // the poll acknowledged the unit's start
  EXPECT_EQ(ReadVariable(c.ram(), 2 * 256, kInteger).AsInteger(), ZurPoints::kOk);
  // ESTADO and ESTADO2 are the first two INTEGER slots, at block 2, two bytes apart.
  EXPECT_EQ(ReadVariable(c.ram(), 2 * 256 + 2, kInteger).AsInteger(), ZurPoints::kNoAnswer);
  EXPECT_EQ(c.block(10)[0], 5);
  EXPECT_EQ(c.block(10)[16], 0);
  // Block 10 has 25 bytes for each unit, with the unit's code at byte 0 and its state at byte 16,
  // so unit 6 has its state at 25 + 16 = 41.
  EXPECT_EQ(c.block(10)[25 + 16], ZurPoints::kNoAnswerBit);
}

}  // namespace
}  // namespace veltra::sim
