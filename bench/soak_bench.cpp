// One long animation through libDriverQ5.so against k480sim: 50 watched variables and two
// ZUR units behind a KMX on a paced line where 1% of the answers go wrong. Reports the
// memory (RSS) over time, the CPU share, the refreshes that failed and the staleness of
// changed values against the refresh cycle. Reports, never fails.
// Usage: soak_bench K480SIM [SECONDS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "busdriver/driverq5.h"
#include "tests/sim/sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kVariables = 50;
constexpr int kDelayMs = 100;  // the monitor's pause between transmissions
constexpr uint8_t kPort = 1;
constexpr uint16_t kCode = 1;
constexpr auto kPoll = 25ms;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long kb = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kb;
      return kb;
    }
    status.ignore(4096, '\n');
  }
  return kb;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Variable k: 4 bytes at block 8 + k / 8, offset 32 * (k % 8); none of them merge.
uint8_t Block(int k) {
  return static_cast<uint8_t>(8 + k / 8);
}
uint16_t Offset(int k) {
  return static_cast<uint16_t>(32 * (k % 8));
}

class Soak {
 public:
  explicit Soak(veltra::testing::SimProcess& sim) : sim_(sim) {}

  // Sets variable k in the controller and waits until the cache shows it; the age, or a
  // negative number when the limit passed first.
  double Change(int k, std::chrono::milliseconds limit) {
    const uint8_t value = ++value_;
    const std::string command = "set " + std::to_string(kCode) + " " + std::to_string(Block(k)) +
                                " " + std::to_string(Offset(k)) + " " + std::to_string(value);
    const auto t0 = Clock::now();
    sim_.Say(command + "\n");
    if (sim_.Line() != "OK") return -1;
    uint8_t got = 0;
    while (Clock::now() - t0 < limit) {
      LeerMemoriaVLN2(kPort, 0, kCode, Block(k), Offset(k), 1, &got);
      if (got == value) return Seconds(Clock::now() - t0);
      std::this_thread::sleep_for(kPoll);
    }
    return -1;
  }

  // One cycle: a change seen right after its refresh, then the next change to the same
  // variable waits exactly for the next refresh of it.
  double Cycle(int k) {
    if (Change(k, 120s) < 0) return -1;
    return Change(k, 120s);
  }

 private:
  veltra::testing::SimProcess& sim_;
  uint8_t value_ = 0;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  const char* simPath = argc > 1 ? argv[1] : "build/bin/k480sim";
  const double duration = argc > 2 ? std::atof(argv[2]) : 3600;
  veltra::testing::SimOnPort sim(
      kPort,
      {"--link", "qc5", "--controller", "1", "--zur", "5:2,1,3,0", "--zur", "6:4,1,0,0", "--baud",
       "115200", "--drop", "0.005", "--garble", "0.005", "--seed", "3"},
      simPath);
  if (!sim.started()) {
    std::fprintf(stderr, "k480sim did not start: %s\n", sim.first().c_str());
    return 1;
  }

  PonerMemoriACeroSifallo(true);
  DelayEntreTranmisiones(kDelayMs);
  AnadirZUR(kPort, 5, 2, 1, 3, 0);
  AnadirZUR(kPort, 6, 4, 1, 0, 0);
  for (int k = 0; k < kVariables; ++k) {
    AnadirLecturaVLN2(kPort, 0, kCode, Block(k), Offset(k), 4, 0, nullptr);
  }
  Soak soak(sim);
  std::vector<double> cycles;
  if (const double c = soak.Cycle(0); c > 0) cycles.push_back(c);
  if (cycles.empty()) {
    std::fprintf(stderr, "no refresh seen\n");
    return 1;
  }
  std::printf("variables %d, ZUR units 2, QC5 at 115200 baud, 0.5%% dropped + 0.5%% garbled\n",
              kVariables);
  std::printf("first cycle %.2f s; running %.0f s\n", cycles.front(), duration);
  std::fflush(stdout);

  const long rss0 = RssKb();
  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  std::mt19937 rng(5);
  std::vector<double> ages;
  int lost = 0, zurFaults = 0, controllerFaults = 0;
  auto nextReport = start + 300s;
  for (int s = 0; Seconds(Clock::now() - start) < duration; ++s) {
    // A random phase against the worker's cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 3000));
    if (s % 25 == 24) {
      if (const double c = soak.Cycle(static_cast<int>(rng() % kVariables)); c > 0) {
        cycles.push_back(c);
      }
      continue;
    }
    const double age = soak.Change(static_cast<int>(rng() % kVariables), 120s);
    if (age < 0) {
      ++lost;
    } else {
      ages.push_back(age);
    }
    for (uint8_t zur : {uint8_t{5}, uint8_t{6}}) {
      if (CogerEstadoZur(kPort, zur) & (32 | 64)) ++zurFaults;
    }
    if (!CogerEstadoVLN2(kPort, kCode)) ++controllerFaults;
    if (Clock::now() >= nextReport) {
      std::printf("  %5.0f s  RSS %ld kB  samples %zu\n", Seconds(Clock::now() - start), RssKb(),
                  ages.size());
      std::fflush(stdout);
      nextReport += 300s;
    }
  }
  const double wall = Seconds(Clock::now() - start);
  const double cpuShare = (CpuSeconds() - cpu0) / wall;
  const long rss1 = RssKb();
  const double cycle = Percentile(cycles, 0.5);
  int failed = 0;
  for (double a : ages) failed += a > 1.2 * cycle ? 1 : 0;

  std::printf("wall %.0f s, RSS start %ld kB, end %ld kB (%+ld kB)\n", wall, rss0, rss1,
              rss1 - rss0);
  std::printf("cpu: %.3f%% of one core (target < 2%%)\n", 100 * cpuShare);
  std::printf("refresh cycle: median %.2f s over %zu measurements (min %.2f, max %.2f)\n", cycle,
              cycles.size(), Percentile(cycles, 0), Percentile(cycles, 1));
  std::printf(
      "staleness over %zu changes: median %.2f s (%.2f cycles), p99 %.2f s (%.2f cycles), "
      "max %.2f s (%.2f cycles); target p99 <= 1.2 cycles\n",
      ages.size(), Percentile(ages, 0.5), Percentile(ages, 0.5) / cycle, Percentile(ages, 0.99),
      Percentile(ages, 0.99) / cycle, Percentile(ages, 1), Percentile(ages, 1) / cycle);
  std::printf(
      "failed refreshes: %d changes waited more than 1.2 cycles, %d never seen within 120 s; "
      "ZUR fault flags seen %d times, controller not answering seen %d times\n",
      failed, lost, zurFaults, controllerFaults);
  LibExit();
  return 0;
}
