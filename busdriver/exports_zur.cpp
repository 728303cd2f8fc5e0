// The ZUR exports.
#include "busdriver/driverq5.h"
#include "busdriver/exports_guard.h"
#include "busdriver/zur_calls.h"

namespace vb = veltra::busdriver;

extern "C" {

int16_t AnadirZUR(uint8_t Puerto, uint8_t Codigo, uint8_t Placa1, uint8_t Placa2, uint8_t Placa3,
                  uint8_t Placa4) {
  return vb::Guarded(int16_t{0}, [&] {
    // The four values are passed as one list in parameter order, so the place of each board in the
    // list is its number less one.
    return vb::AnadirZUR(vb::TheLibrary(), Puerto, Codigo, {Placa1, Placa2, Placa3, Placa4});
  });
}

void PonerValorZUR(uint8_t Puerto, uint8_t Codigo, int32_t punto, uint16_t valor) {
  // The index punto is handed on as it came; this wrapper does not check its range.
  vb::GuardedVoid([&] { vb::PonerValorZUR(vb::TheLibrary(), Puerto, Codigo, punto, valor); });
}

void PonerValoresZURS(uint8_t Puerto, uint8_t Codigo, uint16_t valor1, uint16_t valor2,
                      uint16_t valor3, uint16_t valor4, uint16_t valor5, uint16_t valor6,
                      uint16_t valor7, uint16_t valor8) {
  vb::GuardedVoid([&] {
    // All eight values go over in a single call, with valor1 at index 0 and valor8 at index 7.
    vb::PonerValoresZURS(vb::TheLibrary(), Puerto, Codigo,
                         {valor1, valor2, valor3, valor4, valor5, valor6, valor7, valor8});
  });
}

void CogerValoresZURS(uint8_t Puerto, uint8_t Codigo, uint16_t* valor1, uint16_t* valor2,
                      uint16_t* valor3, uint16_t* valor4, uint16_t* valor5, uint16_t* valor6,
                      uint16_t* valor7, uint16_t* valor8) {
  // Pairs each pointer with the index of its value, so the copy can be one loop.
  uint16_t* destinos[8] = {valor1, valor2, valor3, valor4, valor5, valor6, valor7, valor8};
  // Values are collected here first. If the call fails or throws halfway, the caller's variables
  // have not been partly overwritten.
  std::array<uint16_t, 8> valores{};
  const bool hay = vb::Guarded(
      false, [&] { return vb::CogerValoresZURS(vb::TheLibrary(), Puerto, Codigo, valores); });
  if (!hay) return;  // an unregistered unit leaves the variables untouched
  for (size_t p = 0; p < 8; ++p) {
    // A host that wants only valor3 can pass null for the other seven and receives valores[2].
    if (destinos[p] != nullptr) *destinos[p] = valores[p];
  }
}

void PonerEstadoZur(uint8_t Puerto, uint8_t Codigo, bool Presente, bool EnteradoReset,
                    bool InhibirSalidas) {
  vb::GuardedVoid([&] {
    vb::PonerEstadoZur(vb::TheLibrary(), Puerto, Codigo, Presente, EnteradoReset, InhibirSalidas);
  });
}

int16_t CogerEstadoZur(uint8_t Puerto, uint8_t Codigo) {
  // A 0 can be the reported state or the sign of a caught exception.
  return vb::Guarded(int16_t{0},
                     [&] { return vb::CogerEstadoZur(vb::TheLibrary(), Puerto, Codigo); });
}

}  // extern "C"
