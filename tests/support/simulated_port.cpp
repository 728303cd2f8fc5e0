/*
 * Joins a new host port number to a simulation; the mapping comes last because the device path is
 * taken from the built simulation.
 */
#include "tests/support/simulated_port.h"

#include "tests/support/host_port.h"

namespace veltra::testing {

SimulatedPort::SimulatedPort(sim::LinkKind link,
                             const std::vector<sim::ControllerConfig>& controllers,
                             sim::LineOptions options, const std::vector<sim::ZurConfig>& zurs)
    : port(NextHostPort()), simulation(link, controllers, options, zurs) {
  MapHostPort(port, simulation.SlavePath());
}

}  // namespace veltra::testing
