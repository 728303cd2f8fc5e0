/*
 * Ties the devices to the line and to time. The server's thread brings host bytes to the device,
 * the ticker thread moves the controllers on, and callers come in through Locked() and the
 * setters; mutex_ lets only one of them at the devices at a time.
 */
#include "sim/simulation.h"

#include "sim/interpreter.h"
#include "sim/json_dump.h"
#include "sim/rs_line.h"

namespace veltra::sim {

Simulation::Simulation(LinkKind link, const std::vector<ControllerConfig>& controllers,
                       LineOptions options, const std::vector<ZurConfig>& zurs) {
  // The bus and device must be complete before the server is made, because its thread may call the
  // handlers at once.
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
        // Held only while the answers are made. They are sent after it is released, so slow pacing
        // does not stop the ticks.
        std::lock_guard lock(mutex_);
        return device_->Receive(bytes);
      },
      [this] {
        std::lock_guard lock(mutex_);
        device_->LineIdle();
      },
      options);
  ticker_ = std::thread([this] { Tick(); });
}

// Time stops and the line goes quiet before the devices they serve go away.
Simulation::~Simulation() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that Tick() cannot miss it between testing the flag and starting to
    // wait. The lock is released before the joins, since both threads may need it to finish.
    stopping_ = true;
  }
  stopped_.notify_all();
  ticker_.join();
  server_.reset();
}

void Simulation::Tick() {
  std::unique_lock lock(mutex_);
  auto last = std::chrono::steady_clock::now();
  // The wait releases the lock, which lets the other threads in between ticks.
  while (!stopped_.wait_for(lock, kTick, [this] { return stopping_; })) {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
    // With 10.7 ms gone, the controllers advance by 10 and 0.7 stays for the next tick.
    last += elapsed;  // the remainder below a millisecond carries over
    for (const auto& c : bus_.controllers()) {
      c->Advance(elapsed);
      Display& display = c->interpreter().library().display();
      if (display.TakeChanged() && displayListener_) {
        // The lock is held here, so a listener that calls Locked() or a setter would deadlock.
        displayListener_(c->code(), Display::Readable(display.lines()[0]),
                         Display::Readable(display.lines()[1]));
      }
    }
  }
}

void Simulation::SetDisplayListener(DisplayListener listener) {
  std::lock_guard lock(mutex_);
  displayListener_ = std::move(listener);
}

void Simulation::SetSpeed(uint32_t instructionsPerSecond) {
  std::lock_guard lock(mutex_);
  for (const auto& c : bus_.controllers()) c->interpreter().SetSpeed(instructionsPerSecond);
}

std::string Simulation::DumpJson() {
  std::lock_guard lock(mutex_);
  // Qualified because the member of the same name would hide the free function.
  return veltra::sim::DumpJson(bus_, kmx_);
}

}  // namespace veltra::sim
