// The RS path: the controller's own frames with an additive checksum.
#include <algorithm>

#include "busdriver/kmx.h"

namespace veltra::busdriver {

bool TKMX::LeerMemoriaReguladorViaRS(uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                     uint16_t tamano, uint8_t* buffer) {
  if (settings_.bSalir || tamano > MaxTamanioPaquete) return false;
  // Reads count on without the 1..200 wrap; only the low byte goes on the wire.
  ++numTransaccion_;
  const Frame frame = BuildRsRead(codigo, static_cast<uint8_t>(numTransaccion_), bloque, inicio,
                                  static_cast<uint8_t>(tamano));
  std::string answer;
  const bool answered = Exchange(frame, tamano + 3u, Tx1, false, answer);
  const auto* data = answered ? reinterpret_cast<const uint8_t*>(answer.data()) + 2 : nullptr;
  return ReadResult(answered, data, tamano, buffer);
}

bool TKMX::EscribirMemoriaReguladorViaRS(uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                         uint16_t tamano, const uint8_t* buffer) {
  if (settings_.bSalir || tamano > MaxTamanioPaquete) return false;
  const uint8_t trans = IncrementaNumTransaccion();
  const Frame frame = BuildRsWrite(codigo, trans, bloque, inicio, {buffer, tamano});
  std::string answer;
  return Exchange(frame, 3, Tx1, false, answer);
}

}  // namespace veltra::busdriver
