/*
 * Carries out the host's memory calls: controller memory, controller EEPROM, and the KMX's own
 * EEPROM, reset and fault state. Controller calls narrow down to LeerRegulador and
 * EscribirRegulador, which take the library's lock, bind the port to the requested path and use
 * its ControllerLine. Controller EEPROM is reached indirectly, by leaving a request in a mailbox
 * block with those same calls. KMX commands skip the ControllerLine and go to the command area
 * directly, keeping the path the port was last bound to.
 */
#include "busdriver/memory_calls.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

constexpr uint16_t kBloqueBuzon = 7;
constexpr uint16_t kPeticionEeprom = 116;
// Lies 4 bytes past the request because a request starts with 4 header bytes: the data of an
// EEPROM write, sent from 116, lands at 120, where a read also picks up its result.
constexpr uint16_t kDatosEeprom = 120;
constexpr uint8_t kLeerEeprom = 1;
constexpr uint8_t kEscribirEeprom = 2;
constexpr int kMsPorByteEeprom = 20;

// The three checks of the block calls, each with its message.
bool BloqueValido(uint8_t kmx, int tamano) {
  // Size is tested before the port, so a call wrong in both shows only the size message.
  if (tamano > MaxTamanioPaquete) {
    MostrarMensaje("Error: Tamaño máximo de paquete " + std::to_string(MaxTamanioPaquete));
    return false;
  }
  if (kmx == 0) {
    MostrarMensaje("Error: Puerto ha de ser > 0");
    return false;
  }
  if (kmx > MaxPuertos) {
    MostrarMensaje("Error: Puerto ha de ser < " + std::to_string(MaxPuertos));
    return false;
  }
  return true;
}

// Chooses the path and binds the port. A port that cannot be opened is left closed, so the
// operation that follows fails at once as if nothing had answered.
TKMX& Enlazar(Library& lib, const LibraryLock& lock, uint8_t kmx, bool RS) {
  TKMX& k = lib.Kmx(lock, kmx);
  k.Enlazar(RS);
  return k;
}

// The KMX's own EEPROM commands: checks, transaction number, the command (with data for a
// write) and the status area read back; empty when refused or not answered.
std::optional<buffDatos> ComandoEepromKMX(Library& lib, uint8_t kmx, uint8_t orden, uint16_t inicio,
                                          uint16_t tamano, const uint8_t* datos,
                                          uint16_t bytesEstado, uint8_t& trans) {
  if (lib.Saliendo()) return std::nullopt;
  if (tamano > MaxTamanioPaquete) {
    MostrarMensaje("Tamaño maximo 24 bytes");
    return std::nullopt;
  }
  if (!PuertoValido(kmx)) return std::nullopt;
  const auto lock = lib.Bloquear();
  // The number comes from the library's counter, not from the port's, and goes back through trans
  // so that the caller can compare it with the status area.
  trans = lib.SiguienteTransaccion(lock);
  TKMX& k = Enlazar(lib, lock, kmx, lib.Kmx(lock, kmx).EsRS());
  Frame comando{orden, trans, static_cast<uint8_t>(inicio >> 8),
                static_cast<uint8_t>(inicio & 0xFF), static_cast<uint8_t>(tamano)};
  // A null datos marks a read: the command then ends after its 5 header bytes.
  if (datos != nullptr) comando.insert(comando.end(), datos, datos + tamano);
  if (!k.EscribirMemoriaRegulador(0, dirKMX, kAreaComandos, static_cast<uint16_t>(comando.size()),
                                  comando.data())) {
    return std::nullopt;
  }
  buffDatos estado{};
  // LeeModBusRtu fills from position 1 on, so position 0 still holds 0xFF when the status is
  // returned.
  estado[0] = estado[1] = 0xFF;
  if (!k.LeerMemoriaRegulador(dirKMX, kAreaEstado, bytesEstado, estado)) return std::nullopt;
  return estado;
}

}  // namespace

bool LeerRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                   uint16_t inicio, uint16_t tamano, uint8_t* buffer) {
  // Refuses silently; the block calls below show a message for the same limits.
  if (lib.Saliendo() || !PuertoValido(kmx) || tamano > MaxTamanioPaquete) return false;
  // One lock covers both binding and exchange, so no other thread can switch the port to the other
  // path in between.
  const auto lock = lib.Bloquear();
  return Enlazar(lib, lock, kmx, RS).Linea().Leer(codigo, bloque, inicio, tamano, buffer);
}

bool EscribirRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                       uint16_t inicio, uint16_t tamano, const uint8_t* buffer) {
  if (lib.Saliendo() || !PuertoValido(kmx) || tamano > MaxTamanioPaquete) return false;
  const auto lock = lib.Bloquear();
  return Enlazar(lib, lock, kmx, RS).Linea().Escribir(codigo, bloque, inicio, tamano, buffer);
}

bool LeerBloqueMemoriaRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                uint16_t inicio, uint16_t tamano, uint8_t* buffer) {
  if (lib.Saliendo() || !BloqueValido(kmx, tamano)) return false;
  return LeerRegulador(lib, kmx, RS, codigo, bloque, inicio, tamano, buffer);
}

bool EscribirBloqueMemoriaRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo,
                                    uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                    const uint8_t* buffer) {
  // The stop is tested first, so a call made during shutdown returns without showing a message.
  if (lib.Saliendo() || !BloqueValido(kmx, tamano)) return false;
  return EscribirRegulador(lib, kmx, RS, codigo, bloque, inicio, tamano, buffer);
}

// Reads controller EEPROM by writing a request to the mailbox, waiting, and reading the result
// from the same block. Each half takes the library's lock by itself, so the wait does not hold it.
// For inicio = 0x0102 and tamano = 8 the request is 1, 1, 2, 8 and the wait 160 ms.
bool LeerBloqueEpromRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo, uint16_t inicio,
                              uint16_t tamano, uint8_t* buffer) {
  if (lib.Saliendo()) return false;
  // The request goes out from a work buffer: the caller's may be shorter than 4 bytes.
  const uint8_t peticion[4] = {kLeerEeprom, static_cast<uint8_t>(inicio >> 8),
                               static_cast<uint8_t>(inicio & 0xFF), static_cast<uint8_t>(tamano)};
  if (!EscribirBloqueMemoriaRegulador(lib, kmx, RS, codigo, kBloqueBuzon, kPeticionEeprom, 4,
                                      peticion)) {
    return false;
  }
  // The controller needs about 20 ms per byte; a count the read below refuses waits for nothing.
  if (tamano <= MaxTamanioPaquete) {
    std::this_thread::sleep_for(std::chrono::milliseconds(tamano * kMsPorByteEeprom));
  }
  ProcesarMensajes();
  return LeerBloqueMemoriaRegulador(lib, kmx, RS, codigo, kBloqueBuzon, kDatosEeprom, tamano,
                                    buffer);
}

bool EscribirBloqueEpromRegulador(Library& lib, uint8_t kmx, bool RS, uint16_t codigo,
                                  uint16_t inicio, uint16_t tamano, const uint8_t* buffer) {
  if (lib.Saliendo()) return false;
  // Header and data share one packet, which leaves room for 20 data bytes: 20 + 4 = 24 passes, 21
  // + 4 = 25 is refused. The sum is kept as an int because in 16 bits a huge tamano would wrap to
  // a small total and pass.
  const int total = tamano + 4;
  if (total > MaxTamanioPaquete) {
    return BloqueValido(kmx, total);  // shows the size message
  }
  uint8_t trabajo[MaxTamanioPaquete] = {kEscribirEeprom, static_cast<uint8_t>(inicio >> 8),
                                        static_cast<uint8_t>(inicio & 0xFF),
                                        static_cast<uint8_t>(tamano)};
  std::copy_n(buffer, tamano, trabajo + 4);
  // True means that the request was written to the mailbox; the outcome of the EEPROM write itself
  // is not read back.
  return EscribirBloqueMemoriaRegulador(lib, kmx, RS, codigo, kBloqueBuzon, kPeticionEeprom,
                                        static_cast<uint16_t>(total), trabajo);
}

bool EscribirBloqueEpromKMX(Library& lib, uint8_t kmx, uint16_t inicio, uint16_t tamano,
                            const uint8_t* buffer) {
  uint8_t trans = 0;
  const auto estado = ComandoEepromKMX(lib, kmx, kKmxWriteEeprom, inicio, tamano, buffer, 3, trans);
  // Success needs the status area to show this command's number; an answer about another
  // transaction counts as failure.
  return estado && (*estado)[1] == trans;
}

bool LeerBloqueEpromKMX(Library& lib, uint8_t kmx, uint16_t inicio, uint16_t tamano,
                        uint8_t* buffer) {
  uint8_t trans = 0;
  const auto estado =
      ComandoEepromKMX(lib, kmx, kKmxReadEeprom, inicio, tamano, nullptr, tamano + 3, trans);
  // The number is checked before copying, so buffer stays untouched on failure.
  if (!estado || (*estado)[1] != trans) return false;
  std::copy_n(estado->begin() + 2, tamano, buffer);
  return true;
}

void ResetKMX(Library& lib, uint8_t kmx) {
  if (lib.Saliendo() || !PuertoValido(kmx)) return;
  const auto lock = lib.Bloquear();
  // Binds again to the path already in use, which also opens the port if it was closed.
  TKMX& k = Enlazar(lib, lock, kmx, lib.Kmx(lock, kmx).EsRS());
  const uint8_t reset[5] = {kKmxReset, kKmxReset, kKmxReset, kKmxReset, kKmxReset};
  // The result is dropped, so the caller does not learn whether the KMX acknowledged. ErrorKMX is
  // not changed either, as only the KMX path's memory calls count.
  k.EscribirMemoriaRegulador(0, dirKMX, kAreaComandos, 5, reset);
}

// Reports a KMX as failing from the third failed exchange in a row. It only reads the counter and
// sends nothing, so the answer reflects earlier traffic; a port out of range gives false.
bool FalloKMX(Library& lib, uint8_t kmx) {
  if (lib.Saliendo() || !PuertoValido(kmx)) return false;
  const auto lock = lib.Bloquear();
  return lib.Kmx(lock, kmx).ErrorKMX() >= MaxFallosComunicacion;
}

}  // namespace veltra::busdriver
