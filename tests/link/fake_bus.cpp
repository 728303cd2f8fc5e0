/*
 * Plays the controllers on a line behind the BusCalls interface. Both request calls copy the frame
 * out of the caller's buffer and hand it to Answer, which checks the sum, decodes the request,
 * updates the counters and changes or reads the addressed controller. On RS the answer comes back
 * in the same call; through the KMX it is kept in last_ and lastBits_ until DevolverCommLibre
 * fetches it. The EPROM and byte writes bypass Answer and are just recorded.
 */
#include "tests/link/fake_bus.h"

#include <algorithm>
#include <numeric>

namespace veltra::link::testing {

namespace {

// Adds the first n bytes and keeps the low eight bits: 0x11, 0x01 and 0x44 give 0x56. n must not
// exceed the size.
uint8_t Sum(const std::vector<uint8_t>& bytes, size_t n) {
  return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.begin() + n, 0));
}

std::vector<uint8_t> WithSum(std::vector<uint8_t> bytes) {
  bytes.push_back(Sum(bytes, bytes.size()));
  return bytes;
}

}  // namespace

// The pointer leads into the vector, so it holds until the next Add, which may move the elements.
// With equal codes the first one added wins.
FakeBus::Controller* FakeBus::Find(uint16_t code) {
  for (Controller& c : controllers_) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

// A frame is recorded before it is checked, and counted before a controller is looked up or drop
// is asked. Tests can therefore count requests to absent codes and requests whose answer was
// dropped.
std::optional<std::vector<uint8_t>> FakeBus::Answer(const std::vector<uint8_t>& f, bool rs) {
  frames.push_back(f);
  if (f.size() < 4 || Sum(f, f.size() - 1) != f.back()) return std::nullopt;
  // The top two bits of the first byte are bits 8 and 9 of the code: 0x95, 0xA5 gives 2 << 8 |
  // 0xA5 = 0x2A5, and the low six bits leave family 0x15.
  const uint16_t code = static_cast<uint16_t>(((f[0] >> 6) << 8) | f[1]);
  const uint8_t family = f[0] & 0x3F;
  Kind kind = Kind::Other;
  uint16_t address = 0;
  if (family == 0x15) {
    const size_t at = rs ? 3 : 2;  // the RS frame's extra 0x00 before the request
    if (rs && f[2] != 0x00) return std::nullopt;
    if (f[at] == 0x28) kind = Kind::SetClock;
    if (f[at] == 0x21) {
      // Indexed by the byte after 0x21; 2 maps to Other, which gets no answer.
      static constexpr Kind kKinds[] = {Kind::Identify, Kind::ReadClock, Kind::Other,
                                        Kind::EnterBios};
      if (f[at + 1] <= 3) kind = kKinds[f[at + 1]];
    }
  } else if (family == 0x11) {
    switch (f[2]) {
      case 0x11:
        kind = Kind::Program;
        break;
      case 0x22:
        kind = Kind::End;
        break;
      case 0x44:
        kind = Kind::Check;
        break;
      case 0x55:
        kind = Kind::ChangeCode;
        break;
      case 0x66:
        kind = Kind::Read;
        break;
      default:
        break;
    }
    // Just these two frames carry an address, low byte first: 0x10, 0x40 is 0x4010. For other
    // kinds drop receives 0.
    if (kind == Kind::Program || kind == Kind::Read)
      address = static_cast<uint16_t>(f[4] | (f[5] << 8));
  }
  ++count[kind];
  if (kind == Kind::Identify) identified.push_back(code);
  if (kind == Kind::Program) programmed.emplace_back(address, f[3]);
  Controller* c = Find(code);
  if (c == nullptr || kind == Kind::Other) return std::nullopt;
  if (drop && drop(kind, address)) return std::nullopt;
  const size_t rsExtra = rs ? 1 : 0;
  // An RS answer has an extra zero after the code byte, so identify and clock answers take ten
  // bytes there and nine on QC5.
  std::vector<uint8_t> head = rs ? std::vector<uint8_t>{f[1], 0} : std::vector<uint8_t>{f[1]};
  switch (kind) {
    case Kind::Identify:
    case Kind::ReadClock: {
      if (c->bios) return std::nullopt;
      std::vector<uint8_t> a = head;
      if (kind == Kind::Identify) {
        a.insert(a.end(), {15, 3, 24, 1, 3, 9, 0});
      } else {
        a.insert(a.end(), c->clock.begin(), c->clock.end());
      }
      return WithSum(a);
    }
    case Kind::SetClock:
      if (c->bios) return std::nullopt;
      {
        // The seven clock bytes follow the 0x28 and one more byte, so they start at index 4 on QC5
        // and at 5 on RS.
        std::copy_n(f.begin() + 4 + rsExtra, 7, c->clock.begin());
        std::vector<uint8_t> a = head;  // ten bytes on either link
        a.insert(a.end(), c->clock.begin(), c->clock.end());
        // The QC5 answer has eight bytes here and gains a zero; the RS one already has nine. The
        // sum makes ten.
        a.resize(9, 0);
        return WithSum(a);
      }
    case Kind::EnterBios:
      // The mode changes in silence; a later Check is how the caller learns of it.
      if (!c->bios) c->bios = true;
      return std::nullopt;
    case Kind::Check:
      if (!c->bios && !c->loaderAlsoInFirmware) return std::nullopt;
      // The full code goes back low byte first and without a sum: 1023 is 0xFF, 0x03.
      return std::vector<uint8_t>{static_cast<uint8_t>(c->code & 0xFF),
                                  static_cast<uint8_t>(c->code >> 8)};
    default:
      break;
  }
  // The remaining requests belong to the boot loader, so firmware mode leaves them unanswered.
  if (!c->bios) return std::nullopt;
  switch (kind) {
    case Kind::Program: {
      const uint8_t n = f[3];
      // Six header bytes, n data bytes and the sum: 32 data bytes make a frame of 39.
      if (f.size() != n + 7u) return std::nullopt;
      // A rejected write is still acknowledged below, so reading the block back is what reveals
      // it.
      if (!rejectWrite || !rejectWrite(address)) {
        for (uint8_t k = 0; k < n; ++k) c->flash[(address + k) & 0xFFFF] = f[6 + k];
      }
      return std::vector<uint8_t>{static_cast<uint8_t>(c->code & 0xFF),
                                  static_cast<uint8_t>(c->code >> 8)};
    }
    case Kind::Read: {
      const uint8_t n = f[3];
      // The first byte is the length of the whole answer: itself, two address bytes, n data bytes
      // and the sum, so 24 for n = 20.
      std::vector<uint8_t> a = {static_cast<uint8_t>(n + 4), f[4], f[5]};
      for (uint8_t k = 0; k < n; ++k) a.push_back(c->flash[(address + k) & 0xFFFF]);
      a = WithSum(a);
      if (badReadSum) a.back() = static_cast<uint8_t>(a.back() + 1);
      return a;
    }
    case Kind::End:
      c->bios = false;
      return std::vector<uint8_t>{0, 0};
    case Kind::ChangeCode:
      // From here the controller answers to the new code alone, and it stays in its boot loader.
      c->code = static_cast<uint16_t>(f[3] | (f[4] << 8));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

int16_t FakeBus::PedirCommLibreRs(uint8_t, uint8_t tamTx, uint8_t tamRx, uint32_t,
                                  uint8_t* buffer) {
  if (throwOnCall) throw std::runtime_error("fallo de la biblioteca");
  const std::vector<uint8_t> frame(buffer, buffer + tamTx);
  // The buffer also takes the answer; clearing it keeps the request from being read back as one.
  std::fill_n(buffer, tamTx, uint8_t{0});
  const auto answer = Answer(frame, true);
  if (!answer) return 0;
  std::copy_n(answer->begin(), std::min<size_t>(answer->size(), tamRx), buffer);
  // An answer of another length than asked counts as failure, although its leading bytes are
  // already in the buffer.
  return answer->size() == tamRx ? tamRx : 0;
}

int16_t FakeBus::PedirCommLibre(uint8_t, uint8_t, uint16_t bitsTx, uint16_t, uint8_t,
                                uint8_t* buffer) {
  if (throwOnCall) throw std::runtime_error("fallo de la biblioteca");
  // Forgets the previous answer's length, so a silent controller cannot be reported with the old
  // one's success.
  lastBits_ = 0;
  const size_t n = (bitsTx + 7u) / 8u;
  const std::vector<uint8_t> frame(buffer, buffer + n);
  std::fill_n(buffer, n, uint8_t{0});
  // A KMX that does not reply returns 0; a silent controller behind a working KMX still gives 1
  // below.
  if (!kmxReplies) {
    frames.push_back(frame);
    return 0;
  }
  const auto answer = Answer(frame, false);
  if (answer) {
    last_ = *answer;
    lastBits_ = static_cast<uint16_t>(answer->size() * 8);
    std::copy(answer->begin(), answer->end(), buffer);
  }
  return 1;
}

int16_t FakeBus::DevolverCommLibre(int16_t* estado, uint16_t* bitsRx, uint8_t* buffer) {
  if (throwOnCall) throw std::runtime_error("fallo de la biblioteca");
  // After silence last_ may still hold older bytes, so the state, not the buffer, tells whether an
  // answer came: 128 when the expected bit count matches, otherwise 0.
  std::copy_n(last_.begin(), std::min<size_t>(last_.size(), (*bitsRx + 7u) / 8u), buffer);
  *estado = *bitsRx == lastBits_ ? 128 : 0;
  return 1;
}

bool FakeBus::EscribirBloqueEpromRegulador(uint8_t, bool, uint16_t codigo, uint8_t, uint16_t inicio,
                                           uint16_t tamano, const uint8_t* buffer) {
  if (throwOnCall) throw std::runtime_error("fallo de la biblioteca");
  // One entry per byte, each with its own address, so a test can compare writes however they were
  // split into blocks.
  for (uint16_t i = 0; i < tamano; ++i) eepromWrites.push_back({codigo, inicio + i, buffer[i]});
  return true;
}

bool FakeBus::EscribirByteRegulador(uint8_t, bool, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                    uint8_t dato) {
  if (throwOnCall) throw std::runtime_error("fallo de la biblioteca");
  byteWrites.push_back({codigo, bloque, inicio, dato});
  return true;
}

}  // namespace veltra::link::testing
