/*
 * Builds the request frames for the boot loader and for the running firmware. Both kinds start
 * with the two code bytes, then the command and its data, and end with a check byte. The builders
 * also set txBits and rxBits, which the exchange uses as the sizes to send and to expect, so a
 * frame must be built before it is sent.
 */
#include "link/frames.h"

#include <stdexcept>

namespace veltra::link {

namespace {

// Appends the sum of the bytes so far as the check byte; returns the frame length.
size_t CerrarTrama(Trama& trama, size_t longitud) {
  // The sum wraps at 256. A loader check for code 5 is 0x11, 0x05, 0x44, which gives 0x5A.
  uint8_t suma = 0;
  for (size_t i = 0; i < longitud; ++i) suma = static_cast<uint8_t>(suma + trama[i]);
  trama[longitud] = suma;
  return longitud + 1;
}

uint16_t Bits(size_t bytes) {
  return static_cast<uint16_t>(bytes * 8);
}

}  // namespace

uint8_t ByteCabecera(uint16_t codigo, uint8_t familia) {
  // Code 300 is 0x12C: its high part 1 becomes 0x40, and with family 0x15 the byte is 0x55, while
  // 0x2C goes into byte 1. Bits above the tenth are lost, so 1024 would go out as code 0.
  return static_cast<uint8_t>(((codigo >> 8) << 6) + familia);
}

void ConstruirTramaLoader(ComandoLoader comando, uint16_t codigo, uint16_t codigoNuevo, uint8_t n,
                          uint16_t posicion, const compiler::ImagenPrograma& imagen, Trama& trama) {
  const bool bloque =
      comando == ComandoLoader::ProgramarBloque || comando == ComandoLoader::LeerBloque;
  // Checked before the frame is touched. The longest block makes 6 + 32 + 1 = 39 bytes, which fits
  // the 64-byte buffer.
  if (bloque && (n < 1 || n > kMaxBloque)) {
    throw std::invalid_argument("bloque de " + std::to_string(n) + " bytes fuera de 1..32");
  }
  std::fill(trama.buffer.begin(), trama.buffer.begin() + 32, uint8_t{0});
  trama[0] = ByteCabecera(codigo, kFamiliaLoader);
  trama[1] = static_cast<uint8_t>(codigo & 0xFF);
  trama[2] = static_cast<uint8_t>(comando);
  switch (comando) {
    case ComandoLoader::ProgramarBloque: {
      trama[3] = n;
      trama[4] = static_cast<uint8_t>(posicion & 0xFF);
      trama[5] = static_cast<uint8_t>(posicion >> 8);
      for (size_t k = 0; k < n; ++k) {
        // Added as size_t, so a block near position 65535 runs past the image and reads as zero
        // instead of wrapping to its start.
        const size_t direccion = size_t{posicion} + k;
        trama[6 + k] = direccion < imagen.bytes.size() ? imagen.bytes[direccion] : 0;
      }
      trama.txBits = Bits(CerrarTrama(trama, 6u + n));
      trama.rxBits = 16;
      break;
    }
    case ComandoLoader::LeerBloque:
      trama[3] = n;
      trama[4] = static_cast<uint8_t>(posicion & 0xFF);
      trama[5] = static_cast<uint8_t>(posicion >> 8);
      trama.txBits = Bits(CerrarTrama(trama, 6));
      // The answer is four bytes longer than the block: 32 bytes of data make 36, or 288 bits.
      trama.rxBits = Bits(n + 4u);
      break;
    case ComandoLoader::CambioCodigo:
      trama[3] = static_cast<uint8_t>(codigoNuevo & 0xFF);
      trama[4] = static_cast<uint8_t>(codigoNuevo >> 8);
      trama.txBits = Bits(CerrarTrama(trama, 5));
      trama.rxBits = 0;
      break;
    case ComandoLoader::FinProgramacion:
    case ComandoLoader::Chequeo:
      trama.txBits = Bits(CerrarTrama(trama, 3));
      trama.rxBits = 16;
      break;
  }
}

void ConstruirTramaRegulador(TipoTramaRegulador tipo, uint16_t codigo, bool rs, Trama& trama) {
  // The caller's first seven bytes are the clock data; the frame is built aside.
  Trama trabajo;
  size_t i = 0;
  trabajo[i++] = ByteCabecera(codigo, kFamiliaRegulador);
  trabajo[i++] = static_cast<uint8_t>(codigo & 0xFF);
  if (rs) trabajo[i++] = 0x00;
  if (tipo == TipoTramaRegulador::PonerReloj) {
    trabajo[i++] = 0x28;
    trabajo[i++] = 2;
    for (size_t d = 0; d < 7; ++d) trabajo[i++] = trama[d];
  } else {
    trabajo[i++] = 0x21;
    trabajo[i++] = static_cast<uint8_t>(tipo);
  }
  // Identifying code 5 on QC5 gives 0x15, 0x05, 0x21, 0x00 and the check byte 0x3B, 40 bits in
  // all. RS adds a zero byte, so the sum stays the same and the length becomes 48 bits.
  const size_t longitud = CerrarTrama(trabajo, i);
  trabajo.txBits = Bits(longitud);
  if (tipo == TipoTramaRegulador::EntrarBios) {
    trabajo.rxBits = 0;
  } else if (tipo == TipoTramaRegulador::PonerReloj) {
    trabajo.rxBits = 80;
  } else {
    trabajo.rxBits = rs ? 80 : 72;
  }
  // Replaces the whole frame, clock bytes included, so a caller must fill them in again before
  // building another set-clock frame.
  trama = trabajo;
}

}  // namespace veltra::link
