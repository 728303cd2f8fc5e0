#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "link/bus_calls.h"

namespace veltra::link::testing {

// A scripted line for the engines: controllers with firmware and boot loader behind the
// library calls, answering RS or through a KMX, with faults on request. Written from the
// frame tables on its own so the engine's frames are checked, not echoed.
class FakeBus : public BusCalls {
 public:
  struct Controller {
    uint16_t code = 1;
    bool bios = false;
    bool loaderAlsoInFirmware = false;  // answers LOADER checks in firmware mode too
    std::array<uint8_t, 65536> flash{};
    std::array<uint8_t, 7> clock{};
  };
  // Which request is being answered, for fault scripts and counters.
  enum class Kind {
    Identify,
    ReadClock,
    SetClock,
    EnterBios,
    Program,
    End,
    Check,
    ChangeCode,
    Read,
    Other
  };

  explicit FakeBus(bool rs) : rs_(rs) {}

  Controller& Add(uint16_t code, bool bios = false) {
    controllers_.push_back({});
    controllers_.back().code = code;
    controllers_.back().bios = bios;
    return controllers_.back();
  }
  Controller* Find(uint16_t code);

  int16_t PedirCommLibre(uint8_t kmx, uint8_t canal, uint16_t bitsTx, uint16_t bitsRx,
                         uint8_t reintentos, uint8_t* buffer) override;
  int16_t PedirCommLibreRs(uint8_t kmx, uint8_t tamTx, uint8_t tamRx, uint32_t timeout,
                           uint8_t* buffer) override;
  int16_t DevolverCommLibre(int16_t* estado, uint16_t* bitsRx, uint8_t* buffer) override;
  bool EscribirBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t tamano,
                                    const uint8_t* buffer) override;
  bool EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                             uint8_t dato) override;

  // Faults: an answer is dropped when this says so (kind, address of block frames).
  std::function<bool(Kind, uint16_t)> drop;
  // Program frames to these addresses do not take.
  std::function<bool(uint16_t)> rejectWrite;
  bool badReadSum = false;   // read-block answers carry a wrong check byte
  bool kmxReplies = true;    // QC5: the KMX answers its requests
  bool throwOnCall = false;  // every call raises

  std::map<Kind, int> count;
  std::vector<std::pair<uint16_t, uint8_t>> programmed;  // (position, n) of program frames
  std::vector<uint16_t> identified;                      // codes of identify frames
  std::vector<std::vector<uint8_t>> frames;              // every frame sent, as sent
  std::vector<std::array<int, 4>> byteWrites;            // (code, block, offset, value)
  std::vector<std::array<int, 3>> eepromWrites;          // (code, address, value)

 private:
  // The answer of the line to one frame; nullopt for silence.
  std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& frame, bool rs);

  [[maybe_unused]] bool rs_;  // the link the scripted line plays
  std::vector<Controller> controllers_;
  std::vector<uint8_t> last_;
  uint16_t lastBits_ = 0;
};

}  // namespace veltra::link::testing
