// Loading and unloading the library while its worker polls leaves no thread behind.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "sim/simulation.h"
#include "tests/busdriver/bus_lines.h"

namespace veltra::busdriver {
namespace {

// Linux keeps one entry per live thread of the process in this directory.
size_t Threads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(BusUnload, WorkerAndReceiveThreadsEndBeforeTheLibraryGoesAway) {
  sim::Simulation line(sim::LinkKind::Rs, {{1, false}}, {});
  setenv("DRIVERQ5_COM1", line.SlavePath().c_str(), 1);
  // Counted with the simulation already up, so its threads do not look like the library's.
  const size_t before = Threads();
  // The second round shows that a library unloaded once can be loaded and started again.
  for (int round = 0; round < 2; ++round) {
    void* lib = dlopen(DRIVERQ5_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Anadir =
        void (*)(uint8_t, uint8_t, uint16_t, uint8_t, uint16_t, uint16_t, uint8_t, const char*);
    using Leer = void (*)(uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t*);
    // dlsym knows no types, so the aliases above must be kept equal to the exported signatures by
    // hand.
    auto anadir = reinterpret_cast<Anadir>(dlsym(lib, "AnadirLecturaVLN2"));
    auto leer = reinterpret_cast<Leer>(dlsym(lib, "LeerMemoriaVLN2"));
    ASSERT_NE(anadir, nullptr);
    ASSERT_NE(leer, nullptr);
    line.Locked([&](sim::Simulation::Devices& d) {
      // Writes 7, then 8, so a value left from the first round cannot satisfy the second.
      return d.bus.Find(1)->Write(5, 0, std::vector<uint8_t>{static_cast<uint8_t>(round + 7)});
    });
    anadir(1, 0, 1, 5, 0, 1, 1, nullptr);
    // The worker has refreshed the block: it and the port's receive thread are running.
    ASSERT_TRUE(testing::Eventually([&] {
      // A range not yet cached leaves b at 0, which matches neither round.
      uint8_t b = 0;
      leer(1, 0, 1, 5, 0, 1, &b);
      return b == round + 7;
    }));
    EXPECT_GE(Threads(), before + 2);
    ASSERT_EQ(dlclose(lib), 0);
    // RTLD_NOLOAD loads nothing: it yields a handle just if the library is still resident, so null
    // proves the unload.
    EXPECT_EQ(dlopen(DRIVERQ5_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "still loaded";
    EXPECT_EQ(Threads(), before) << "round " << round;
  }
}

}  // namespace
}  // namespace veltra::busdriver
