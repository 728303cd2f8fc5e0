#include "tests/e2e/link_session.h"

#include <atomic>

namespace veltra::link::testing {

namespace {

// The library keeps a port open on the device it first found, so every session takes the
// next port number.
int NextPort() {
  static std::atomic<int> next{1};
  return next++;
}

}  // namespace

LinkSession::LinkSession(bool rs, std::vector<sim::ControllerConfig> controllers,
                         sim::LineOptions options, int reintentos)
    : simulation(rs ? sim::LinkKind::Rs : sim::LinkKind::Qc5, controllers, options) {
  const int port = NextPort();
  setenv(("DRIVERQ5_COM" + std::to_string(port)).c_str(), simulation.SlavePath().c_str(), 1);
  utiles =
      std::make_unique<Utiles>(dir.write("veltra.ini", Parametros(rs, reintentos)), settingsUi);
  com = std::make_unique<Comunicaciones>(*utiles);
  com->Puerto = port - 1;
  link = std::make_unique<ControllerLink>(*com, DriverQ5(), ui);
  FlagAbortar = false;
}

void LinkSession::SetImage(const std::vector<uint8_t>& bytes, uint32_t inicio) {
  image_ = bytes;
  compiler::ImagenPrograma& imagen = *com->Imagen;
  imagen.bytes.fill(0);
  std::copy(bytes.begin(), bytes.end(), imagen.bytes.begin() + inicio);
  imagen.InicioImagen = static_cast<int32_t>(inicio);
  imagen.FinImagen = static_cast<int32_t>(inicio + bytes.size());
}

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
