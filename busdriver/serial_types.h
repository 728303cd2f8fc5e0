#pragma once

#include <cstdint>
#include <stdexcept>

namespace veltra::busdriver {

enum TParity : uint8_t { ptNONE = 0, ptODD = 1, ptEVEN = 2, ptMARK = 3, ptSPACE = 4 };
enum TStopBit : uint8_t { sbONE = 0, sbONE5 = 1 };
enum TReceiveMode : uint8_t { rmRAW = 0, rmTERM = 1, rmCount = 2 };

// Port events and modem status bits as the line notifications carry them.
enum : uint32_t {
  kEvRxChar = 0x01,
  kEvCts = 0x08,
  kEvDsr = 0x10,
  kEvRlsd = 0x20,
  kEvErr = 0x80,
  kEvRing = 0x100,
};
enum : uint32_t { kMsCtsOn = 0x10, kMsDsrOn = 0x20, kMsRingOn = 0x40, kMsRlsdOn = 0x80 };

// Raised by the serial component only; the library catches it before any export returns.
class EComError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The device is held by another program (its lock or its exclusive open).
class EComBusy : public EComError {
 public:
  using EComError::EComError;
};

}  // namespace veltra::busdriver
