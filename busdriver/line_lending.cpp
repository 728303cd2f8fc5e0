/*
 * Lets the host run its own exchange on a port, either wrapped in a KMX command or as raw bytes on
 * the RS path. PedirCommLibre sends the bits, reads the KMX's status area and keeps the reply in
 * the library's one RespuestaLibre, from which DevolverCommLibre can hand it out again later.
 * PedirCommLibreRs goes straight to the line and stores nothing. Each request holds the library's
 * lock from binding to answer, and Buffer serves as both input and output.
 */
#include "busdriver/line_lending.h"

#include <algorithm>
#include <string>

#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

// Bits in and out travel as one byte in the KMX command.
constexpr uint16_t kMaxBitsTransparente = 255;
constexpr int kEstadoCompleto = 128;

}  // namespace

int16_t PedirCommLibre(Library& lib, uint8_t kmx, uint16_t BitsTX, uint16_t BitsRX,
                       uint8_t Reintentos, uint8_t* Buffer) {
  if (lib.Saliendo()) return 0;
  if (BitsTX > kMaxBitsTransparente || BitsRX > kMaxBitsTransparente) {
    MostrarMensaje("DLL PedirCommLibre: BitsTX y BitsRX han de ser < 256");
    return 0;
  }
  if (!PuertoValido(kmx)) return 0;
  const auto lock = lib.Bloquear();
  TRespuestaLibre& libre = lib.RespuestaLibre(lock);
  libre.TamBits = 0;
  // Bits round up to whole bytes: 12 bits take 2 bytes, and the limit of 255 takes 32.
  const int nTX = (BitsTX + 7) / 8;
  TKMX& k = lib.Kmx(lock, kmx);
  k.Enlazar(false);
  const uint8_t trans = k.IncrementaNumTransaccion();
  Frame comando{kKmxTransparent,
                trans,
                static_cast<uint8_t>(BitsTX & 0xFF),
                static_cast<uint8_t>(BitsRX & 0xFF),
                Reintentos,
                static_cast<uint8_t>(nTX)};
  comando.insert(comando.end(), Buffer, Buffer + nTX);
  // The request is already copied into the command, so its bytes are cleared here; after a failure
  // the caller finds zeros there, not its own data.
  std::fill_n(Buffer, nTX, uint8_t{0});
  if (!k.EscribirMemoriaRegulador(0, dirKMX, kAreaComandos, static_cast<uint16_t>(comando.size()),
                                  comando.data())) {
    return 0;
  }
  int nRX = (BitsRX + 7) / 8;
  // With no reply bits requested, 5 bytes are still read and copied back, so Buffer needs room for
  // them.
  if (nRX == 0) nRX = 5;
  buffDatos estado{};
  if (!k.LeerMemoriaRegulador(dirKMX, kAreaEstado, static_cast<uint16_t>(nRX + 4), estado)) {
    return 0;
  }
  // Only a finished reply to this very transaction is taken. Otherwise the call still returns 1,
  // with TamBits left at 0.
  if (estado[1] == trans && estado[2] == 1) {
    std::copy_n(estado.begin() + 4, nRX, libre.Buffer.begin());
    std::copy_n(estado.begin() + 4, nRX, Buffer);
    libre.TamBits = estado[3];
  }
  return 1;
}

int16_t DevolverCommLibre(Library& lib, int16_t& Estado, uint16_t BitsRX, uint8_t* Buffer) {
  if (lib.Saliendo()) return 0;
  const size_t n = (size_t{BitsRX} + 7) / 8;
  const auto lock = lib.Bloquear();
  const TRespuestaLibre& libre = lib.RespuestaLibre(lock);
  if (n > libre.Buffer.size()) {
    MostrarMensaje("DLL DevolverCommLibre: BitsRX ha de ser <= 2048");
    return 0;
  }
  std::copy_n(libre.Buffer.begin(), n, Buffer);
  // Complete means that the stored bit count equals the one asked for: 16 stored and 16 asked
  // gives 128, 16 stored and 12 asked gives 0.
  Estado = BitsRX == libre.TamBits ? kEstadoCompleto : 0;
  return 1;
}

int16_t PedirCommLibreRs(Library& lib, uint8_t kmx, uint8_t TamTX, uint8_t TamRx, uint32_t Timeout,
                         uint8_t* Buffer) {
  if (lib.Saliendo() || !PuertoValido(kmx)) return 0;
  const auto lock = lib.Bloquear();
  const std::string tx(reinterpret_cast<const char*>(Buffer), TamTX);
  std::fill_n(Buffer, TamTX, uint8_t{0});
  TKMX& k = lib.Kmx(lock, kmx);
  k.Enlazar(true);
  std::string rx;
  const bool completo = k.IntercambioCrudo(tx, TamRx, std::chrono::milliseconds(Timeout), rx);
  // Whatever arrived is handed over even when the result is 0, so Buffer must hold the larger of
  // TamTX and TamRx.
  std::copy(rx.begin(), rx.end(), Buffer);
  return completo ? TamRx : 0;
}

}  // namespace veltra::busdriver
