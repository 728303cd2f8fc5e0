#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace veltra::sim {

struct LineOptions {
  uint32_t baud = 0;    // 0: answers go out at once; else paced at 10 bits per byte
  double drop = 0.0;    // chance that an answer is never sent
  double garble = 0.0;  // chance that one byte of an answer is changed
  uint32_t seed = 1;
};

// The device end of a pseudo-terminal: what the host writes to the slave goes to the
// handler, whose answers are written back, with pacing and injected faults.
class PtyServer {
 public:
  using Handler = std::function<std::vector<std::vector<uint8_t>>(std::span<const uint8_t>)>;

  PtyServer(Handler onBytes, std::function<void()> onIdle, LineOptions options);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  void SetFaults(double drop, double garble);
  // Everything the host has sent so far (the last megabyte at most).
  std::vector<uint8_t> Received() const;
  uint64_t BytesReceived() const { return bytesReceived_; }
  uint64_t BytesSent() const { return bytesSent_; }

 private:
  void Run();
  void Send(std::vector<uint8_t> answer);

  Handler onBytes_;
  std::function<void()> onIdle_;
  LineOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so the line never hangs up between host sessions
  int wake_[2] = {-1, -1};
  std::string slavePath_;
  mutable std::mutex mutex_;
  std::vector<uint8_t> received_;
  std::mt19937 rng_;
  std::atomic<uint64_t> bytesReceived_{0};
  std::atomic<uint64_t> bytesSent_{0};
  std::thread thread_;
};

}  // namespace veltra::sim
