/*
 * Owns the simulated devices of one line, looks them up by code, and cuts received bytes into
 * frames. Devices are held by pointer, so references from Add and AddZur survive later additions.
 */
#include "sim/bus.h"

namespace veltra::sim {

Controller& Bus::Add(uint16_t code, bool bios) {
  controllers_.push_back(std::make_unique<Controller>(code, bios));
  // The finder keeps a pointer to this bus, which must therefore not move while controllers use
  // it.
  controllers_.back()->SetZurFinder([this](uint8_t zur) { return FindZur(zur); });
  return *controllers_.back();
}

Controller* Bus::Find(uint16_t code) {
  // One step only: the substitute's own entry is not followed.
  if (const auto impostor = impostors_.find(code); impostor != impostors_.end()) {
    code = impostor->second;
  }
  for (auto& c : controllers_) {
    if (c->code() == code) return c.get();
  }
  return nullptr;
}

void Bus::AnswerFor(uint16_t code, uint16_t by) {
  if (by == 0) {
    impostors_.erase(code);
  } else {
    impostors_[code] = by;
  }
}

ZurUnit& Bus::AddZur(uint8_t code, std::array<uint8_t, 4> boards) {
  zurs_.push_back(std::make_unique<ZurUnit>(code, boards));
  return *zurs_.back();
}

ZurUnit* Bus::FindZur(uint8_t code) {
  for (auto& z : zurs_) {
    if (z->code() == code) return z.get();
  }
  return nullptr;
}

std::vector<Bytes> TakeFrames(Bytes& pending, const std::function<int()>& frameLength,
                              const std::function<bool(std::span<const uint8_t>)>& valid) {
  std::vector<Bytes> frames;
  for (;;) {
    const int length = frameLength();
    if (length == 0 || (length > 0 && pending.size() < static_cast<size_t>(length))) break;
    // Dropping a single byte, not the whole length, keeps a real frame that starts inside the
    // rejected bytes.
    if (length < 0 || !valid({pending.data(), static_cast<size_t>(length)})) {
      pending.erase(pending.begin());
      continue;
    }
    frames.emplace_back(pending.begin(), pending.begin() + length);
    pending.erase(pending.begin(), pending.begin() + length);
  }
  return frames;
}

}  // namespace veltra::sim
