#pragma once

#include <array>
#include <cstdint>

#include "compiler/program_image.h"

namespace veltra::link {

// A command frame: the 64-byte buffer that carries the request and then the answer, with
// the sizes in bits (the Q5 path counts bits, the RS path bytes).
struct Trama {
  std::array<uint8_t, 64> buffer{};
  uint16_t txBits = 0;
  uint16_t rxBits = 0;

  uint8_t& operator[](size_t i) { return buffer[i]; }
  uint8_t operator[](size_t i) const { return buffer[i]; }
  // Bytes i and i + 1, low byte first.
  uint16_t palabra(size_t i) const {
    return static_cast<uint16_t>(buffer[i] | (buffer[i + 1] << 8));
  }
};

// Boot-loader commands (byte 2 of a LOADER frame).
enum class ComandoLoader : uint8_t {
  ProgramarBloque = 0x11,
  FinProgramacion = 0x22,
  Chequeo = 0x44,
  CambioCodigo = 0x55,
  LeerBloque = 0x66,
};

// Resident-firmware requests.
enum class TipoTramaRegulador : int {
  Identificar = 0,
  LeerReloj = 1,
  PonerReloj = 2,
  EntrarBios = 3
};

inline constexpr uint8_t kFamiliaLoader = 0x11;
inline constexpr uint8_t kFamiliaRegulador = 0x15;
// Longest block a LOADER frame carries.
inline constexpr uint8_t kMaxBloque = 32;

// Byte 0 of a frame: code bits 9-8 in bits 7-6 over the family constant.
uint8_t ByteCabecera(uint16_t codigo, uint8_t familia);

// Builds a LOADER frame. n (1..32) and the position serve the block commands, codigoNuevo
// the change of code; a program block takes its bytes from the image (zero past its buffer).
// Throws std::invalid_argument for a block length outside 1..32.
void ConstruirTramaLoader(ComandoLoader comando, uint16_t codigo, uint16_t codigoNuevo, uint8_t n,
                          uint16_t posicion, const compiler::ImagenPrograma& imagen, Trama& trama);

// Builds a controller frame; on RS it carries an extra 0x00 after the code bytes. For the
// set-clock kind the caller puts the seven clock bytes in buffer[0..6] first.
void ConstruirTramaRegulador(TipoTramaRegulador tipo, uint16_t codigo, bool rs, Trama& trama);

}  // namespace veltra::link
