#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltra::link {

// The controller locations the IDE relies on. Block and offset are 8-bit in every call.

// Block 7: the interpreter's control area.
inline constexpr uint8_t kBloqueControl = 7;
inline constexpr uint8_t kOffsetEstado = 0;  // read: state; write: 0 stop, 1 run, 2 reset PC
inline constexpr uint8_t kOffsetVersionBasic = 5;
inline constexpr uint8_t kOffsetPc = 6;  // 4 bytes, 1-based instruction index
inline constexpr uint8_t kOffsetPasoAPaso = 14;
inline constexpr std::array<uint8_t, 5> kOffsetsBreakpoint = {92, 96, 100, 104, 108};
inline constexpr uint8_t kOffsetEjecutarHasta = 112;
inline constexpr uint8_t kOffsetPeticionEeprom = 116;

inline constexpr uint8_t kOrdenStop = 0;
inline constexpr uint8_t kOrdenRun = 1;
inline constexpr uint8_t kOrdenResetPc = 2;
inline constexpr uint8_t kModoPasoAPaso = 2;
inline constexpr uint8_t kModoLibre = 0;

// Block 5: eight 16-bit point values per ZUR board; block 10: 25-byte board records.
inline constexpr uint8_t kBloquePuntosZur = 5;
inline constexpr uint8_t kBloqueEstadoZur = 10;
inline constexpr uint8_t kBytesPuntosZur = 16;
inline constexpr uint8_t kBytesRegistroZur = 25;
inline constexpr uint8_t kOffsetEstadoEnRegistroZur = 16;
inline constexpr uint8_t kZurNoComunica = 0x20;

// Offsets of ZUR board n (1-based) in blocks 5 and 10.
constexpr uint8_t offsetPuntosZur(int placa) {
  return static_cast<uint8_t>(kBytesPuntosZur * (placa - 1));
}
constexpr uint8_t offsetEstadoZur(int placa) {
  return static_cast<uint8_t>(kBytesRegistroZur * (placa - 1) + kOffsetEstadoEnRegistroZur);
}

// EEPROM byte set to 1 right before a program transfer; the viewer's area.
inline constexpr uint16_t kEepromMarcaTransferencia = 2;
inline constexpr uint16_t kEepromVisorInicio = 224;
inline constexpr uint16_t kEepromVisorFin = 1023;

// The name of an interpreter state; "No comunica" past the named ones.
std::string NombreEstado(int estado);

}  // namespace veltra::link
