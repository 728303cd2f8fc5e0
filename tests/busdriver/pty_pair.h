/*
 * Opens a raw pseudo-terminal pair, so a test can hand path() to the code under test and act as
 * the device through master().
 */
#pragma once

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace veltra::testing {

// A raw pseudo-terminal pair: the test plays the device on the master side.
class PtyPair {
 public:
  PtyPair() {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) == 0) path_ = name;
  }
  ~PtyPair() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& path() const { return path_; }
  int master() const { return master_; }
  void Write(const std::string& bytes) const {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  // Resets the descriptor to -1, so the destructor does not close it twice after a test has
  // simulated a hang-up.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

}  // namespace veltra::testing
