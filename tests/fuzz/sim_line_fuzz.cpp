// Any bytes from the host as the simulated devices receive them, cut into the pieces a
// line delivers: the RS controllers' frame parser or the KMX's Modbus parser (and through
// it the controllers' command frames, mailbox and ZUR units), with simulated time passing
// between pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/bus.h"
#include "sim/kmx_interface.h"
#include "sim/rs_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  veltra::sim::Bus bus;
  bus.Add(1);
  bus.Add(0x123);
  bus.Add(7, true);
  bus.AddZur(5, {2, 1, 3, 0});
  bus.AddZur(6, {4, 5, 6, 7});
  for (const auto& c : bus.controllers()) c->SetEepromDelay(std::chrono::milliseconds(0));

  std::unique_ptr<veltra::sim::LineDevice> device;
  if (input.ConsumeBool()) {
    device = std::make_unique<veltra::sim::RsLine>(bus);
  } else {
    device = std::make_unique<veltra::sim::KmxInterface>(bus);
  }
  while (input.remaining_bytes() > 0) {
    const auto piece = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(1, 64));
    device->Receive(piece);
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:
        device->LineIdle();
        break;
      case 1:
        for (const auto& c : bus.controllers()) c->Advance(std::chrono::milliseconds(20));
        break;
      default:
        break;
    }
  }
  return 0;
}
