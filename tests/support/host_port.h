#pragma once

#include <atomic>
#include <cstdlib>
#include <string>

namespace veltra::testing {

// A host port number no other caller in this process has had: the library keeps a port on
// the device it first opened, so each session of a test program takes a new one.
inline int NextHostPort() {
  static std::atomic<int> next{1};
  return next++;
}

// Maps host port n (1..20) to the device path for the bus library.
inline void MapHostPort(int port, const std::string& device) {
  setenv(("DRIVERQ5_COM" + std::to_string(port)).c_str(), device.c_str(), 1);
}

}  // namespace veltra::testing
