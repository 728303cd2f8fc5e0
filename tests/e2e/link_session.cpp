/*
 * Connects a ControllerLink to simulated controllers and reads back what reached them. The
 * constructor picks the line kind and the port, SetImage loads the image into the settings, and
 * the two readers query the devices under the simulation's lock.
 */
#include "tests/e2e/link_session.h"

namespace veltra::link::testing {

LinkSession::LinkSession(bool rs, std::vector<sim::ControllerConfig> controllers,
                         sim::LineOptions options, int reintentos)
    : LinkSettings(rs, reintentos),
      simulated(rs ? sim::LinkKind::Rs : sim::LinkKind::Qc5, controllers, options) {
  com->Puerto = simulated.port - 1;
  link = std::make_unique<ControllerLink>(*com, DriverQ5(), ui);
}

void LinkSession::SetImage(const std::vector<uint8_t>& bytes, uint32_t inicio) {
  image_ = bytes;
  link::testing::SetImage(*com, inicio, bytes);
}

// Call SetImage first: its byte count sets the length returned here, and the start comes from the
// current image.
std::vector<uint8_t> LinkSession::Flash(uint16_t code) {
  const auto start = static_cast<size_t>(com->Imagen->InicioImagen);
  return simulation.Locked([&](sim::Simulation::Devices d) {
    const auto flash = d.bus.Find(code)->flash();
    return std::vector<uint8_t>(flash.begin() + start, flash.begin() + start + image_.size());
  });
}

uint64_t LinkSession::Frames(uint16_t code, sim::FrameKind kind) {
  return simulation.Locked(
      [&](sim::Simulation::Devices d) { return d.bus.Find(code)->frames(kind); });
}

}  // namespace veltra::link::testing
