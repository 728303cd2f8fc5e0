/*
 * Runs a serial line on a pseudo-terminal from one thread of its own. Run() waits for host bytes,
 * logs them, passes them to the handler and has Send() write each answer back before it polls
 * again, so answers leave in order. A quiet gap after received bytes triggers the idle callback
 * once. Other threads may change the faults or copy the log, both under mutex_, which is not held
 * while a callback runs.
 */
#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace veltra::sim {
namespace {

// A gap this long ends a half-received frame, as on a real line.
constexpr int kIdleGapMs = 50;
constexpr size_t kReceivedLogLimit = 1 << 20;

}  // namespace

PtyServer::PtyServer(Handler onBytes, std::function<void()> onIdle, LineOptions options)
    : onBytes_(std::move(onBytes)),
      onIdle_(std::move(onIdle)),
      options_(options),
      rng_(options.seed) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[256] = {};
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    throw std::runtime_error(std::string("cannot open a pseudo-terminal: ") + std::strerror(errno));
  }
  slavePath_ = name;
  // Once the last open slave closes, Linux reports a hang-up on the master at every poll, and
  // Run() would spin; this descriptor prevents that.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios tio{};
  if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) {
    throw std::runtime_error("cannot prepare " + slavePath_ + ": " + std::strerror(errno));
  }
  // Raw from the start: no echo, no line editing, before any host opens the line.
  ::cfmakeraw(&tio);
  ::tcsetattr(slave_, TCSANOW, &tio);
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  // Comes last because Run() uses the descriptors and callbacks at once.
  thread_ = std::thread([this] { Run(); });
}

PtyServer::~PtyServer() {
  const char stop = 1;
  // The byte makes the wake pipe readable, which ends Run() at its next poll. The descriptors are
  // closed only after the join, when the thread can no longer use them.
  [[maybe_unused]] ssize_t n = ::write(wake_[1], &stop, 1);
  thread_.join();
  for (int fd : {master_, slave_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void PtyServer::SetFaults(double drop, double garble) {
  std::lock_guard lock(mutex_);
  options_.drop = drop;
  options_.garble = garble;
}

std::vector<uint8_t> PtyServer::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void PtyServer::Run() {
  pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  bool midFrame = false;
  for (;;) {
    // Without recent bytes the wait has no limit. Any read starts the 50 ms limit, even one that
    // completed a frame, so a burst is followed by one idle call.
    const int ready = ::poll(fds, 2, midFrame ? kIdleGapMs : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (ready == 0) {
      onIdle_();
      midFrame = false;
      continue;
    }
    uint8_t buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) continue;
    {
      std::lock_guard lock(mutex_);
      received_.insert(received_.end(), buf, buf + n);
      if (received_.size() > kReceivedLogLimit) {
        // Keeps the newest bytes: with 100 over the limit, the oldest 100 go.
        received_.erase(received_.begin(), received_.end() - kReceivedLogLimit);
      }
    }
    bytesReceived_ += static_cast<uint64_t>(n);
    midFrame = true;
    for (auto& answer : onBytes_({buf, static_cast<size_t>(n)})) Send(std::move(answer));
  }
}

void PtyServer::Send(std::vector<uint8_t> answer) {
  LineOptions o;
  double dropRoll, garbleRoll;
  size_t where;
  uint8_t flip;
  {
    std::lock_guard lock(mutex_);
    // The copy holds for this whole answer, so SetFaults() takes effect from the next one. The
    // rolls are made even when both chances are 0, which keeps the random sequence independent of
    // the rates.
    o = options_;
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    dropRoll = roll(rng_);
    garbleRoll = roll(rng_);
    where = answer.empty() ? 0 : rng_() % answer.size();
    // From 1 to 255, not 0, so the XOR is sure to change the byte.
    flip = static_cast<uint8_t>(1 + rng_() % 255);
  }
  if (answer.empty() || dropRoll < o.drop) return;
  if (garbleRoll < o.garble) answer[where] ^= flip;
  // Ten bits per byte in microseconds: at 9600 baud, 10000000 / 9600 gives 1041.
  const auto perByte =
      o.baud ? std::chrono::microseconds(10'000'000 / o.baud) : std::chrono::microseconds(0);
  auto next = std::chrono::steady_clock::now();
  size_t done = 0;
  while (done < answer.size()) {
    const size_t chunk = o.baud ? 1 : answer.size() - done;
    const ssize_t n = ::write(master_, answer.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    done += static_cast<size_t>(n);
    bytesSent_ += static_cast<uint64_t>(n);
    if (o.baud) {
      // Deadlines add up from the start time, so a late wake-up does not delay the bytes after it.
      next += perByte * n;
      std::this_thread::sleep_until(next);
    }
  }
}

}  // namespace veltra::sim
