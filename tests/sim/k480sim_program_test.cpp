// k480sim running a program sent over its pseudo-terminal, shown with --display and driven
// from the command channel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <set>

#include "tests/sim/compiled_program.h"
#include "tests/sim/frame_builder.h"
#include "tests/sim/sim_process.h"

namespace veltra::sim {
namespace {

using namespace veltra::sim::testing;

// The host end of the line: writes frames, collects the answer bytes.
class Line {
 public:
  explicit Line(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~Line() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Sends the frame and waits up to two seconds for `answer` bytes.
  size_t Exchange(const Bytes& frame, size_t answer) {
    if (write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return 0;
    size_t got = 0;
    uint8_t buffer[64];
    while (got < answer) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    return got;
  }

 private:
  int fd_;
};

TEST(SimProgramOverTheLine, TransferredProgramRunsShowsItsDisplayAndSteps) {
  const CompiledProgram program = Compile(
      "DIM K AS INTEGER\n"
      "PRINT(0, 0, \"Hola \", 42, \"º\")\n"
      "WHILE 1 = 1\n"
      "K = Input()\n"
      "IF K > 0 THEN\n"
      "PRINT(1, 0, \"Tecla \", K)\n"
      "ENDIF\n"
      "WEND\n");
  ASSERT_TRUE(program.ok);
  veltra::testing::SimProcess sim({"--controller", "7", "--display", "--speed", "50000"});
  const std::string first = sim.Line();
  ASSERT_EQ(first.rfind("PTY ", 0), 0u);
  Line line(first.substr(4));
  ASSERT_TRUE(line.ok());

  EXPECT_EQ(line.Exchange(FirmwareFrame(7, true, {0x21, 3}), 0), 0u);
  for (size_t at = 0; at < program.image.size(); at += 32) {
    const size_t n = std::min<size_t>(32, program.image.size() - at);
    const Bytes block(program.image.begin() + static_cast<long>(at),
                      program.image.begin() + static_cast<long>(at + n));
    ASSERT_EQ(line.Exchange(
                  ProgramBlock(7, static_cast<uint16_t>(Controller::kProgramStart + at), block), 2),
              2u);
  }
  ASSERT_EQ(line.Exchange(LoaderFrame(7, {0x22}), 2), 2u);
  // Reset command: a one-byte write to block 7 offset 0.
  ASSERT_EQ(line.Exchange(WithCheck({0x15, 7, 1, 0xE0, 1, 8, 7, 0, 0, 2}), 3), 3u);

  EXPECT_EQ(sim.Line(), "DISPLAY 7 |Hola 42\u00B0        |                |");
  sim.Say("key 7 49\n");
  // The answer and the display line come from two threads, in either order.
  const std::set<std::string> got{sim.Line(), sim.Line()};
  EXPECT_EQ(got,
            (std::set<std::string>{"OK", "DISPLAY 7 |Hola 42\u00B0        |Tecla 49        |"}));
  sim.Say("set 7 7 0 0\nstep 7\nstep 7\ndisplay 7\nsensor 7 5000\n");
  EXPECT_EQ(sim.Line(), "OK");
  const std::string step1 = sim.Line(), step2 = sim.Line();
  EXPECT_EQ(step1.rfind("PC ", 0), 0u);
  EXPECT_NE(step1, step2);  // one instruction each
  EXPECT_NE(step2.find(" STATE 0"), std::string::npos);
  EXPECT_EQ(sim.Line(), "DISPLAY |Hola 42\u00B0        |Tecla 49        |");
  EXPECT_EQ(sim.Line(), "ERR readings are 0..2047");
  sim.Say("frames 7\n");
  EXPECT_NE(sim.Line().find("enter_bios=1 program_block="), std::string::npos);
  EXPECT_EQ(sim.Signal(SIGTERM), 0);
}

TEST(SimProgramOverTheLine, BadSpeedIsAUsageError) {
  for (const char* speed : {"0", "fast", "-5"}) {
    veltra::testing::SimProcess sim({"--speed", speed});
    EXPECT_EQ(sim.Wait(), 2) << speed;
  }
}

}  // namespace
}  // namespace veltra::sim
