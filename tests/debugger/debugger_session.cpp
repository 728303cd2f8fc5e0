/*
 * Connects the real monitor, execution control and link to a simulated controller, and lets a test
 * drive them in real time. Load compiles and installs a program, TickUntil plays the part of the
 * host's timer, and Memory reads the controller directly, so a test can compare what the debugger
 * shows with what is really there.
 */
#include "tests/debugger/debugger_session.h"

#include <gtest/gtest.h>

#include "compiler/compiler.h"
#include "tests/sim/compiled_program.h"

namespace veltra::debugger::testing {

DebuggerSession::DebuggerSession()
    : LinkSettings(true, 1),
      simulated(sim::LinkKind::Rs, {{7, false}}),
      control(estado, DriverQ5Debug(), ui) {
  // This field holds port - 1, while PuertoDepurador below takes port itself.
  com->Puerto = port - 1;
  com->ListaCodigos.push_back({7, false});
  link = std::make_unique<link::ControllerLink>(*com, link::DriverQ5(), linkUi);
  model.SGLong[0].nombre = "CONTADOR";
  model.SGInteger[0].nombre = "X";
  estado.PuertoDepurador = static_cast<uint8_t>(port);
  estado.CodigoDepurador = 7;
  estado.rs = true;
  estado.botonesVisibles = true;
  estado.ListaFinal = &lista;
  monitor = std::make_unique<Monitor>(
      estado, *com, model, DriverQ5Debug(), ui, control,
      [this](link::Trama& trama, uint8_t puerto) { return link->EnviarTrama(trama, puerto); });
}

DebuggerSession::~DebuggerSession() {
  // Switches the animation off while the monitor and the link still exist.
  if (estado.animando) monitor->BotonDepurarClick(false);
}

void DebuggerSession::Load(const std::string& source) {
  veltra::testing::RecordingUi compileUi;
  compiler::Compiler c(compileUi);
  compiler::ImagenPrograma imagen;
  ASSERT_TRUE(c.CompilarPrograma(model, source, compiler::AjustesImagen{}, imagen));
  lista = c.resultado().ListaFinal;
  const auto bytes = imagen.imagen();
  const sim::Bytes image(bytes.begin(), bytes.end());
  simulation.Locked([&](sim::Simulation::Devices d) {
    // Installs the image without using the link.
    sim::testing::Transfer(*d.bus.Find(7), image);
    return 0;
  });
}

bool DebuggerSession::TickUntil(const std::function<bool()>& condicion) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::mutex m;
  std::condition_variable nunca;
  // Starts the monitor on the first call; later calls carry on from its last scheduled tick.
  if (ui.ticks.empty()) monitor->Arrancar();
  for (;;) {
    // The host's timer: the tick the monitor scheduled, at its time.
    const auto siguiente = std::chrono::steady_clock::now() + ui.ticks.back();
    if (siguiente > limite) return false;
    std::unique_lock lock(m);
    // The predicate is false throughout, so a spurious wake-up cannot cut the wait short.
    nunca.wait_until(lock, siguiente, [] { return false; });
    lock.unlock();
    monitor->Timer1Timer();
    if (condicion()) return true;
  }
}

uint32_t DebuggerSession::Memory(uint8_t bloque, uint8_t offset, int n) {
  return simulation.Locked([&](sim::Simulation::Devices d) {
    const auto b = d.bus.Find(7)->block(bloque);
    uint32_t v = 0;
    // Bytes 01 02 give 0x0201, that is 513.
    for (int i = 0; i < n; ++i)
      v |= static_cast<uint32_t>(b[static_cast<size_t>(offset + i)]) << (8 * i);
    return v;
  });
}

}  // namespace veltra::debugger::testing
