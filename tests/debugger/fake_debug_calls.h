/*
 * Stands in for the controller library in tests: reads are served from arrays that a test fills
 * beforehand, and calls are kept in public vectors to compare afterwards. Writes are recorded but
 * never change the arrays, so a later read still returns what the test put there. Failures and
 * unread ranges are scripted by offset.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "debugger/debug_calls.h"

namespace veltra::debugger::testing {

// The library's debugger calls over a scripted controller memory and EEPROM: registrations,
// writes and reads are recorded in order.
class FakeDebugCalls : public DebugCalls {
 public:
  struct Lectura {
    uint8_t puerto;
    uint16_t codigo;
    uint8_t bloque;
    uint16_t offset;
    uint16_t tamano;
    uint8_t tipo;
    bool operator==(const Lectura&) const = default;
  };
  // One write: "byte" for EscribirByteRegulador, "cola" for EscribirMemoriaVLN2.
  struct Escritura {
    std::string via;
    uint8_t bloque;
    uint16_t offset;
    std::vector<uint8_t> bytes;
    bool operator==(const Escritura&) const = default;
  };

  void PonerMemoriACeroSifallo(bool aCero) override { rellenar = aCero; }
  void DelayEntreTranmisiones(int32_t d) override { delay = d; }
  void AnadirLecturaVLN2(uint8_t kmx, uint8_t, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                         uint16_t tamanio, uint8_t tipo, const char*) override {
    lecturas.push_back({kmx, codigo, bloque, inicio, tamanio, tipo});
  }
  void LeerMemoriaVLN2(uint8_t, uint8_t, uint16_t, uint16_t bloque, uint16_t inicio,
                       uint16_t tamanio, uint8_t* buffer) override {
    // Block and offset are cut to eight bits, so four bytes from offset 254 come from 254, 255, 0
    // and 1 of the same block.
    for (uint16_t i = 0; i < tamanio; ++i) buffer[i] = memoria[bloque & 0xFF][(inicio + i) & 0xFF];
  }
  void EscribirMemoriaVLN2(uint8_t, uint8_t, uint16_t, uint16_t bloque, uint16_t inicio,
                           uint16_t tamanio, const uint8_t* buffer) override {
    escrituras.push_back({"cola", static_cast<uint8_t>(bloque), inicio,
                          std::vector<uint8_t>(buffer, buffer + tamanio)});
  }
  void QuitarVln2(uint8_t kmx, uint8_t, uint16_t) override { quitadas.push_back(kmx); }
  void MostrarInfoVLN2(uint8_t, uint8_t, uint16_t) override { ++infos; }
  bool EscribirByteRegulador(uint8_t, bool rs, uint16_t, uint8_t bloque, uint16_t inicio,
                             uint8_t dato) override {
    // Keeps the flag of the latest direct write; the queued path leaves it alone.
    ultimoRs = rs;
    escrituras.push_back({"byte", bloque, inicio, {dato}});
    return true;
  }
  bool LeerBloqueEpromRegulador(uint8_t, bool, uint16_t, uint8_t, uint16_t inicio, uint16_t tamano,
                                uint8_t* buffer) override {
    direccionesEeprom.push_back(inicio);
    // Runs after the address is recorded and before the failure check, so a callback can make this
    // very read fail or change the bytes it is about to return.
    if (alLeerEeprom) alLeerEeprom(inicio);
    // The presence of the key decides, not the bool stored with it. The buffer is left untouched
    // on failure.
    if (eepromFalla.count(inicio) != 0) return false;
    for (uint16_t i = 0; i < tamano; ++i) buffer[i] = eeprom[(inicio + i) % eeprom.size()];
    return true;
  }

  bool RangeRead(uint8_t, uint16_t, uint16_t bloque, uint16_t inicio, uint16_t) override {
    // Matches the exact start of a range and ignores its size: an entry {7, 6} affects the range
    // that starts at 6, not one that starts at 5 and runs across it.
    return sinLeer.count({static_cast<uint8_t>(bloque), inicio}) == 0;
  }

  // Stores a value low byte first.
  void Poner(uint8_t bloque, uint8_t offset, uint32_t valor, int n) {
    // n may be at most 4, because shifting a 32-bit value by 32 is undefined. Offsets past 255
    // wrap to the start of the block.
    for (int i = 0; i < n; ++i)
      memoria[bloque][static_cast<uint8_t>(offset + i)] = static_cast<uint8_t>(valor >> (8 * i));
  }

  // Indexed by block, then offset, and zero until a test fills it.
  std::array<std::array<uint8_t, 256>, 256> memoria{};
  std::array<uint8_t, 2048> eeprom{};
  std::map<uint16_t, bool> eepromFalla;
  // (block, offset) of ranges whose cached bytes did not come from the controller.
  std::set<std::pair<uint8_t, uint16_t>> sinLeer;
  std::function<void(uint16_t)> alLeerEeprom;
  std::vector<Lectura> lecturas;
  std::vector<Escritura> escrituras;
  std::vector<uint16_t> direccionesEeprom;
  std::vector<uint8_t> quitadas;
  bool rellenar = false;
  int32_t delay = 0;
  int infos = 0;
  bool ultimoRs = false;
};

}  // namespace veltra::debugger::testing
