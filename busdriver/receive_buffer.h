#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "busdriver/serial_types.h"

namespace veltra::busdriver {

// RxBuf and the three receive modes: what one notification's bytes deliver.
class ReceiveBuffer {
 public:
  // Never holds more than this; a babbling line cannot eat the host's memory.
  static constexpr size_t kMaxBytes = 4096;

  TReceiveMode mode = rmTERM;
  uint8_t minTamanio = 0;
  std::string terminator = "\r\n";

  // Adds one notification's bytes; returns what the callback gets, if anything.
  std::optional<std::string> Append(std::string_view data);
  void Clear() { rx_.clear(); }
  const std::string& contents() const { return rx_; }

 private:
  std::string rx_;
};

}  // namespace veltra::busdriver
