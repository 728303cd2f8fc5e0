// The simulator's other inputs: a program image in the flash program area (read, then run
// for a while by the interpreter) and the stdin command channel's lines.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/bus.h"
#include "sim/command_channel.h"
#include "sim/program_image_reader.h"
#include "sim/simulation.h"

namespace {

// Built on the first call and then kept for the whole process, so state that one input's commands
// leave behind is still there for the next input.
veltra::sim::Simulation& simulation() {
  static veltra::sim::Simulation sim(veltra::sim::LinkKind::Qc5, {{1, false}, {0x123, true}},
                                     veltra::sim::LineOptions{}, {{5, {2, 1, 3, 4}}});
  return sim;
}

void runImage(const std::vector<uint8_t>& area) {
  (void)veltra::sim::ReadProgramImage(area);
  veltra::sim::Bus bus;
  bus.AddZur(5, {2, 1, 3, 4});
  veltra::sim::Controller& c = bus.Add(1);
  auto program = c.flash().subspan(veltra::sim::Controller::kProgramStart);
  // The smaller of the two sizes bounds the copy: a longer image loses its tail, and a shorter one
  // leaves the rest of the area as the new controller had it.
  std::copy_n(area.begin(), std::min(area.size(), program.size()), program.begin());
  c.ProgramWritten();
  const uint8_t run = veltra::sim::Controller::kRun;
  c.HostWrite(veltra::sim::Controller::kControlBlock, veltra::sim::Controller::kStateOffset,
              {&run, 1});
  c.Advance(std::chrono::milliseconds(200));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    runImage(input.ConsumeRemainingBytes<uint8_t>());
    return 0;
  }
  // A non-empty input gives up at least one byte per pass, so the loop ends; a backslash followed
  // by a character other than a backslash closes a line early.
  while (input.remaining_bytes() > 0) {
    const std::string line = input.ConsumeRandomLengthString(120);
    (void)veltra::sim::RunCommand(simulation(), line);
  }
  return 0;
}
