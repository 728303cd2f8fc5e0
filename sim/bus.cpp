#include "sim/bus.h"

namespace veltra::sim {

Controller& Bus::Add(uint16_t code, bool bios) {
  controllers_.push_back(std::make_unique<Controller>(code, bios));
  return *controllers_.back();
}

Controller* Bus::Find(uint16_t code) {
  for (auto& c : controllers_) {
    if (c->code() == code) return c.get();
  }
  return nullptr;
}

}  // namespace veltra::sim
