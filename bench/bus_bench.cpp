// The bus library's worker against k480sim: CPU share while animating, and the age of a
// cached value against the refresh cycle the worker's pass implies. Reports, never fails.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "busdriver/driverq5.h"
#include "tests/sim/sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRanges = 20;
constexpr int kPauseMs = 100;
constexpr int kRefreshSleepMs = 5;
constexpr uint8_t kPort = 1;

// User plus system time of the whole process, so the work of the library's threads is counted
// together with this one's.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Range k: block 7 + k / 8, offset 32 * (k % 8), 4 bytes; none of them merge.
uint8_t Block(int k) {
  // Eight ranges share a block: k = 19 gives block 7 + 19 / 8 = 9 and, in Offset, 32 * 3 = 96.
  return static_cast<uint8_t>(7 + k / 8);
}
uint16_t Offset(int k) {
  return static_cast<uint16_t>(32 * (k % 8));
}

}  // namespace

int main(int argc, char** argv) {
  const char* sim_path = argc > 1 ? argv[1] : "build/bin/k480sim";
  const int samples = argc > 2 ? std::atoi(argv[2]) : 10;
  veltra::testing::SimOnPort sim(kPort, {"--link", "rs", "--controller", "1"}, sim_path);
  if (!sim.started()) {
    std::fprintf(stderr, "k480sim did not start: %s\n", sim.first().c_str());
    return 1;
  }

  // One blocking read: what a single refresh exchange costs on this line.
  uint8_t probe[4];
  LeerBloqueMemoriaRegulador(kPort, true, 1, 7, 0, 4, probe);  // binds the port
  const auto e0 = Clock::now();
  // Twenty exchanges are averaged; the call above stays out of the timing because its cost
  // includes binding the port.
  for (int i = 0; i < 20; ++i) LeerBloqueMemoriaRegulador(kPort, true, 1, 7, 0, 4, probe);
  const double exchangeMs = Ms(Clock::now() - e0) / 20;

  DelayEntreTranmisiones(kPauseMs);
  PonerMemoriACeroSifallo(true);
  for (int k = 0; k < kRanges; ++k) {
    AnadirLecturaVLN2(kPort, 0, 1, Block(k), Offset(k), 4, 1, nullptr);
  }
  // Model of one refresh: pause, sleep and exchange. With a 2 ms exchange a pass takes 107 ms, and
  // 20 ranges at one per pass make a cycle of 2140 ms.
  const double passMs = kPauseMs + kRefreshSleepMs + exchangeMs;
  const double cycleMs = kRanges * passMs;

  // One implied cycle plus 200 ms passes first, which keeps the start-up refreshes out of the CPU
  // window.
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(cycleMs) + 200));
  const double cpu0 = CpuSeconds();
  const auto w0 = Clock::now();
  std::this_thread::sleep_for(10s);
  const double cpuShare =
      (CpuSeconds() - cpu0) / std::chrono::duration<double>(Clock::now() - w0).count();

  std::vector<double> ages;
  for (int s = 0; s < samples; ++s) {
    // 7 and 20 share no factor, so the first 20 samples hit 20 different ranges: 0, 7, 14, 1, 8
    // and so on.
    const int k = (s * 7) % kRanges;
    // Numbering from 1 keeps the first values apart from got, which starts at 0 and would
    // otherwise end the wait at once.
    const uint8_t value = static_cast<uint8_t>(s + 1);
    // A random phase against the worker's cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 500));
    const std::string command = "set 1 " + std::to_string(Block(k)) + " " +
                                std::to_string(Offset(k)) + " " + std::to_string(value);
    // Taken before the command goes out, so the age includes the simulator's round trip.
    const auto t0 = Clock::now();
    sim.Say(command + "\n");
    if (sim.Line() != "OK") return 1;
    uint8_t got = 0;
    // A value that does not show up within 10 s still enters ages, at about 10000 ms.
    while (got != value && Clock::now() - t0 < 10s) {
      std::this_thread::sleep_for(1ms);
      LeerMemoriaVLN2(kPort, 0, 1, Block(k), Offset(k), 1, &got);
    }
    ages.push_back(Ms(Clock::now() - t0));
  }
  std::sort(ages.begin(), ages.end());
  double sum = 0;
  for (double a : ages) sum += a;
  std::printf("ranges %d, pause %d ms, one exchange %.2f ms\n", kRanges, kPauseMs, exchangeMs);
  std::printf("cpu: %.3f%% of one core over 10 s (target < 2%%)\n", 100 * cpuShare);
  std::printf("cycle implied by the pass: %d x %.1f ms = %.0f ms\n", kRanges, passMs, cycleMs);
  std::printf(
      "staleness over %d samples: mean %.0f ms, max %.0f ms, max/cycle %.2f "
      "(target <= 1.2)\n",
      samples, sum / static_cast<double>(ages.size()), ages.back(), ages.back() / cycleMs);
  LibExit();
  return 0;
}
