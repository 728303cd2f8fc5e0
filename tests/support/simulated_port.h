#pragma once

#include <vector>

#include "sim/simulation.h"

namespace veltra::testing {

// Simulated devices on a pseudo-terminal of their own, mapped to a host port no other session
// of this test program uses.
struct SimulatedPort {
  SimulatedPort(sim::LinkKind link, const std::vector<sim::ControllerConfig>& controllers,
                sim::LineOptions options = {}, const std::vector<sim::ZurConfig>& zurs = {});

  int port;  // 1..20
  sim::Simulation simulation;
};

}  // namespace veltra::testing
