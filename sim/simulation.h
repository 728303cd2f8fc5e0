#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/bus.h"
#include "sim/kmx_interface.h"
#include "sim/pty_server.h"

namespace veltra::sim {

enum class LinkKind { Rs, Qc5 };

struct ControllerConfig {
  uint16_t code = 1;
  bool bios = false;
};

struct ZurConfig {
  uint8_t code = 1;
  std::array<uint8_t, 4> boards{};
};

// The devices on one pseudo-terminal: controllers straight on the line (RS) or behind a
// KMX (QC5). Everything that touches the devices goes through Locked().
class Simulation {
 public:
  struct Devices {
    Bus& bus;
    KmxInterface* kmx;  // null on an RS line
  };

  // ZUR units stand on the KMX's bus, so they need the QC5 link.
  Simulation(LinkKind link, const std::vector<ControllerConfig>& controllers, LineOptions options,
             const std::vector<ZurConfig>& zurs = {});
  ~Simulation();

  const std::string& SlavePath() const { return server_->SlavePath(); }
  PtyServer& line() { return *server_; }

  template <typename F>
  auto Locked(F f) {
    std::lock_guard lock(mutex_);
    Devices d{bus_, kmx_};
    return f(d);
  }

  // The devices' state as one JSON object.
  std::string DumpJson();

  // Called (on the simulation's thread, devices locked) when a controller's display
  // changes, with its code and the two lines as people read them.
  using DisplayListener =
      std::function<void(uint16_t code, const std::string& line0, const std::string& line1)>;
  void SetDisplayListener(DisplayListener listener);
  // Instructions per second of every controller's program.
  void SetSpeed(uint32_t instructionsPerSecond);

  // How often simulated time moves on (clocks, running programs).
  static constexpr std::chrono::milliseconds kTick{10};

 private:
  void Tick();

  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread ticker_;
  DisplayListener displayListener_;
  Bus bus_;
  std::unique_ptr<LineDevice> device_;
  KmxInterface* kmx_ = nullptr;
  std::unique_ptr<PtyServer> server_;
};

}  // namespace veltra::sim
