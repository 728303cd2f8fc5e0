#include "sim/simulation.h"

#include "sim/json_dump.h"
#include "sim/rs_line.h"

namespace veltra::sim {

Simulation::Simulation(LinkKind link, const std::vector<ControllerSpec>& controllers,
                       LineOptions options, const std::vector<ZurSpec>& zurs) {
  for (const auto& c : controllers) bus_.Add(c.code, c.bios);
  for (const auto& z : zurs) bus_.AddZur(z.code, z.boards);
  if (link == LinkKind::Qc5) {
    auto kmx = std::make_unique<KmxInterface>(bus_);
    kmx_ = kmx.get();
    device_ = std::move(kmx);
  } else {
    device_ = std::make_unique<RsLine>(bus_);
  }
  server_ = std::make_unique<PtyServer>(
      [this](std::span<const uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        return device_->Receive(bytes);
      },
      [this] {
        std::lock_guard lock(mutex_);
        device_->LineIdle();
      },
      options);
}

// The line stops before the devices it serves go away.
Simulation::~Simulation() {
  server_.reset();
}

std::string Simulation::DumpJson() {
  std::lock_guard lock(mutex_);
  return veltra::sim::DumpJson(bus_, kmx_);
}

}  // namespace veltra::sim
