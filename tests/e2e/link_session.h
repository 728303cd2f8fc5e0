#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/controller_link.h"
#include "sim/simulation.h"
#include "tests/link/link_fixture.h"
#include "tests/link/recording_link_ui.h"
#include "tests/support/simulated_port.h"

namespace veltra::link::testing {

// The window's waits are real against a real line.
class WaitingUi : public RecordingLinkUi {
 public:
  void wait(std::chrono::milliseconds time) override {
    RecordingLinkUi::wait(time);
    std::this_thread::sleep_for(time);
  }
};

// The link engines over libDriverQ5.so against simulated devices on a pseudo-terminal: each
// session maps a host port of its own to its simulation.
class LinkSession : public LinkSettings {
 public:
  LinkSession(bool rs, std::vector<sim::ControllerConfig> controllers,
              sim::LineOptions options = {}, int reintentos = 3);

  // An image of the given bytes at the start of the program area.
  void SetImage(const std::vector<uint8_t>& bytes, uint32_t inicio = 16384);
  // The simulated controller's program-area flash from the image start, as long as the image.
  std::vector<uint8_t> Flash(uint16_t code);
  uint64_t Frames(uint16_t code, sim::FrameKind kind);

  veltra::testing::SimulatedPort simulated;
  sim::Simulation& simulation = simulated.simulation;
  WaitingUi ui;
  std::unique_ptr<ControllerLink> link;

 private:
  std::vector<uint8_t> image_;
};

}  // namespace veltra::link::testing
