/*
 * Acts as a Modbus slave that passes a host's requests on to the simulated bus. Receive collects
 * bytes in pending_ until whole frames are there, and Serve answers each one meant for this slave.
 * A write frame carries a command, which Execute runs at once, leaving the outcome in status_; a
 * read frame copies bytes out of status_. The host therefore writes a command first and then reads
 * its result, and there is room for one result at a time.
 */
#include "sim/kmx_interface.h"

#include <algorithm>

#include "sim/modbus.h"

namespace veltra::sim {
namespace {

constexpr uint8_t kWriteFunction = 0x65;
constexpr uint8_t kReadFunction = 0x64;
constexpr uint8_t kIllegalAddress = 2;

enum : uint8_t {
  kShortRequest = 1,
  kTransparent = 3,
  kBlockRequest = 4,
  kReadEeprom = 5,
  kWriteEeprom = 6,
  kReset = 7
};
enum : uint8_t { kReadShort = 0, kWriteShort = 4, kReadBlock = 7, kWriteBlock = 8 };
// Completion codes in status position 2.
enum : uint8_t { kPending = 0, kDone = 1, kNoAnswer = 2, kRefused = 3 };

Bytes Exception(uint8_t function, uint8_t code) {
  // The high bit set in the function code marks the answer as an exception.
  Bytes answer{KmxInterface::kSlave, static_cast<uint8_t>(function | 0x80), code};
  AppendModbusCrc(answer);
  return answer;
}

}  // namespace

int KmxInterface::FrameLength() const {
  // 0 means the length can't be told yet, -1 that no known function starts here. A write with 4
  // data bytes is 9 + 4 = 13 long: 7 head bytes, the data and 2 for the CRC.
  if (pending_.size() < 2) return 0;
  if (pending_[1] == kReadFunction) return 8;
  if (pending_[1] == kWriteFunction) return pending_.size() < 7 ? 0 : 9 + pending_[6];
  return -1;
}

std::vector<Bytes> KmxInterface::Receive(std::span<const uint8_t> bytes) {
  // An incomplete frame stays in pending_ for the next call, so one call can give no answer or
  // several.
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::vector<Bytes> answers;
  const auto frames = TakeFrames(
      pending_, [this] { return FrameLength(); },
      [](std::span<const uint8_t> f) {
        const uint16_t crc = ModbusCrc(f.first(f.size() - 2));
        return f[f.size() - 2] == (crc & 0xFF) && f.back() == (crc >> 8);
      });
  for (const Bytes& frame : frames) {
    if (auto answer = Serve(frame)) answers.push_back(std::move(*answer));
  }
  return answers;
}

std::optional<Bytes> KmxInterface::Serve(const Bytes& f) {
  if (f[0] != kSlave) return std::nullopt;  // another slave's frame
  const uint8_t function = f[1];
  const uint16_t address = f[2] << 8 | f[3];
  const uint16_t quantity = f[4] << 8 | f[5];
  if (function == kWriteFunction) {
    const uint8_t count = f[6];
    // Quantity counts bytes here, not 16-bit registers, so it must equal the byte count.
    if (address != kCommandArea || quantity != count || count == 0) {
      return Exception(function, kIllegalAddress);
    }
    Execute({f.data() + 7, count});
    // The answer repeats the first six bytes and only confirms receipt; a refused command shows in
    // status_ alone.
    Bytes answer(f.begin(), f.begin() + 6);
    AppendModbusCrc(answer);
    return answer;
  }
  // The lower bound is tested first so the subtraction can't go below zero, and the sum is made in
  // size_t so it can't wrap at 16 bits.
  if (address < kStatusArea || size_t{address} - kStatusArea + quantity > kAreaSize ||
      quantity > 250) {
    return Exception(function, kIllegalAddress);
  }
  Bytes answer(3 + quantity);
  answer[0] = kSlave;
  answer[1] = function;
  answer[2] = static_cast<uint8_t>(quantity);
  std::copy_n(status_.begin() + (address - kStatusArea), quantity, answer.begin() + 3);
  AppendModbusCrc(answer);
  return answer;
}

void KmxInterface::Execute(std::span<const uint8_t> c) {
  // Echo remembers the number it is given, so it must run just once for each command. That is why
  // this is a lambda, not called for the commands whose own methods call Echo.
  const auto trans = [&] { return Echo(c.size() > 1 ? c[1] : uint8_t{0}); };
  switch (c[0]) {
    case kShortRequest:
    case kBlockRequest:
      ControllerRequest(c, c[0] == kBlockRequest);
      return;
    case kReadEeprom: {
      status_.fill(0);
      status_[0] = c[0];
      status_[1] = trans();
      if (c.size() < 5) return;
      const uint16_t address = c[2] << 8 | c[3];
      const size_t count = std::min<size_t>(c[4], kAreaSize - 2);
      // Data follow the transaction number directly; this answer has no completion code.
      for (size_t i = 0; i < count; ++i) status_[2 + i] = eeprom_[(address + i) % kEepromSize];
      return;
    }
    case kWriteEeprom: {
      status_.fill(0);
      status_[0] = c[0];
      status_[1] = trans();
      // Checked in full before anything is written, so a refused command leaves the EEPROM
      // untouched. Three data bytes need a command of 8.
      if (c.size() < 5 || c.size() < 5u + c[4]) {
        status_[2] = kRefused;
        return;
      }
      const uint16_t address = c[2] << 8 | c[3];
      for (size_t i = 0; i < c[4]; ++i) eeprom_[(address + i) % kEepromSize] = c[5 + i];
      status_[2] = kDone;
      return;
    }
    case kReset:
      // A reset takes five bytes equal to kReset; with fewer or different ones, status_ stays as
      // it was.
      if (c.size() >= 5 &&
          std::all_of(c.begin(), c.begin() + 5, [](uint8_t b) { return b == kReset; })) {
        status_.fill(0);
        ++resets_;
      }
      return;
    case kTransparent:
      Transparent(c);
      return;
    default:
      // Not a command of this interface: it stays pending.
      status_.fill(0);
      status_[0] = c[0];
      status_[1] = trans();
      status_[2] = kPending;
      return;
  }
}

uint8_t KmxInterface::Echo(uint8_t trans) {
  // With staleTransactions_ set, the answer carries the number of the command before: after 5,
  // command 6 is answered with 5.
  const uint8_t echoed = staleTransactions_ ? previousTrans_ : trans;
  previousTrans_ = trans;
  return echoed;
}

void KmxInterface::Transparent(std::span<const uint8_t> c) {
  status_.fill(0);
  status_[0] = c[0];
  status_[1] = Echo(c.size() > 1 ? c[1] : uint8_t{0});
  constexpr size_t kHead = 6;  // 3, trans, bits out, bits in, retries, bytes out
  // The byte count must be the bit count rounded up: 13 bits need (13 + 7) / 8 = 2 bytes.
  if (c.size() < kHead || c[5] != (c[2] + 7) / 8 || c.size() < kHead + c[5]) {
    status_[2] = kRefused;
    return;
  }
  const auto request = c.subspan(kHead, c[5]);
  const int bits = c[2];
  std::optional<Bytes> answer;
  int answerBits = 0;
  // A request that addresses a ZUR code is never tried on a controller, even when no such unit is
  // on the bus.
  if (const auto zurCode = ZurUnit::AddressedCode(request, bits)) {
    if (ZurUnit* zur = bus_.FindZur(*zurCode)) {
      if (auto a = zur->Exchange(request, bits)) {
        answerBits = a->bits;
        answer = std::move(a->bytes);
      }
    }
  } else if (request.size() >= 2) {
    if (Controller* target = bus_.Find(CodeFromHeader(request[0], request[1]))) {
      answer = target->Command(request, false);
      if (answer) answerBits = static_cast<int>(answer->size() * 8);
    }
  }
  if (!answer || answer->size() > kAreaSize - 4) {
    status_[2] = kNoAnswer;
    return;
  }
  status_[2] = kDone;
  status_[3] = static_cast<uint8_t>(answerBits);
  std::copy(answer->begin(), answer->end(), status_.begin() + 4);
}

void KmxInterface::ControllerRequest(std::span<const uint8_t> c, bool blockForm) {
  status_.fill(0);
  status_[0] = c[0];
  status_[1] = Echo(c.size() > 1 ? c[1] : uint8_t{0});
  // The block form has one more byte, the block number at 5. Offset and count are found back from
  // head, so they are at 5 to 7 in the short form and 6 to 8 in the block form.
  const size_t head = blockForm ? 9 : 8;
  if (c.size() < head) {
    status_[2] = kRefused;
    return;
  }
  const uint16_t code = CodeFromHeader(c[2], c[3]);
  const uint8_t kind = c[4];
  const uint8_t block = blockForm ? c[5] : 0;
  const uint16_t offset = c[head - 3] << 8 | c[head - 2];
  const uint8_t count = c[head - 1];
  const bool write = kind == (blockForm ? kWriteBlock : kWriteShort);
  const bool read = kind == (blockForm ? kReadBlock : kReadShort);
  if ((!write && !read) || (write && c.size() < head + count) || count > kAreaSize - 3) {
    status_[2] = kRefused;
    return;
  }
  Controller* target = bus_.Find(code);
  if (target == nullptr) {
    status_[2] = kNoAnswer;
    return;
  }
  if (write) {
    // A write the controller turns down reports the same code as a controller that isn't there.
    status_[2] = target->HostWrite(block, offset, c.subspan(head, count)) ? kDone : kNoAnswer;
    return;
  }
  const auto data = target->Read(block, offset, count);
  if (!data) {
    status_[2] = kNoAnswer;
    return;
  }
  std::copy(data->begin(), data->end(), status_.begin() + 3);
  status_[2] = kDone;
}

}  // namespace veltra::sim
