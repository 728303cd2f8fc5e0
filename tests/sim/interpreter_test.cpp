// Programs compiled by the real compiler, transferred and run by the simulated controller.
#include "sim/interpreter.h"

#include <gtest/gtest.h>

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

class SimInterpreter : public ::testing::Test {
 protected:
  // Compiles, transfers and starts the program with a reset command.
  void Start(std::string_view source) {
    program_ = Compile(source, model_);
    ASSERT_TRUE(program_.ok) << Joined(program_.messages);
    testing::Transfer(c_, program_.image);
    ASSERT_TRUE(c_.Write(7, 0, Bytes{Controller::kResetPc}));
    ASSERT_EQ(c_.state(), Controller::kRun);
  }
  // Lets the program run until it stops, a minute of controller time at most.
  void RunToEnd() {
    for (int i = 0; i < 600 && c_.state() == Controller::kRun; ++i) c_.Advance(100ms);
  }
  Value Variable(const project::VariableTable& table, size_t slot) const {
    const auto type = static_cast<uint8_t>(table.tipo());
    return ReadVariable(const_cast<Controller&>(c_).ram(),
                        static_cast<uint32_t>(table.bloque() * 256 + table.offset(slot)), type);
  }
  uint32_t Pc() { return Word(6); }
  uint32_t Word(int offset) {
    const auto b = c_.block(7);
    return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | uint32_t{b[offset + 3]} << 24;
  }
  void SetWord(int offset, uint32_t v) {
    const Bytes bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    ASSERT_TRUE(c_.Write(7, static_cast<uint16_t>(offset), bytes));
  }
  std::string Listing() const { return Joined(program_.listing); }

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

}  // namespace
}  // namespace veltra::sim
