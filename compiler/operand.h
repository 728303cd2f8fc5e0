#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltra::compiler {

// Data type codes shared with the image, the project and the debugger.
inline constexpr int32_t kTipoInteger = 1;
inline constexpr int32_t kTipoChar = 2;
inline constexpr int32_t kTipoByte = 3;
inline constexpr int32_t kTipoFloat = 4;
inline constexpr int32_t kTipoLong = 5;
inline constexpr int32_t kTipoArray = 20;  // 21..25: arrays of the five types above
inline constexpr int32_t kTipoCadena = 32;

inline constexpr int32_t kClaseConstante = 1;
inline constexpr int32_t kClaseVariable = 3;
inline constexpr int32_t kClaseRutina = 4;

inline constexpr uint8_t kSinSituar = 255;  // Bloque/Offset of a variable not yet placed
inline constexpr size_t kMaxNombre = 50;
inline constexpr size_t kMaxParametros = 5;

inline bool esArray(int32_t tipo) {
  return tipo > kTipoArray && tipo <= kTipoArray + 5;
}

struct TParametro {
  std::string Nombre;
  int32_t Tipo = 0;
};

// One record for a symbol-table entry, a parser value and an intermediate operand.
// Texts are single-byte (Windows-1252), like the source they come from.
struct TOperando {
  int32_t Linea = 0;
  int32_t Columna = 0;  // 1-based column of the token's first character; 0 where Linea is
  std::string Nombre;
  int32_t Clase = 0;
  int32_t Tipo = 0;
  std::vector<TParametro> Parametros;  // at most kMaxParametros; empty for most records
  uint8_t Bloque = 0;
  uint8_t Offset = 0;
  uint8_t TamElemento = 0;
  uint8_t NumElementos = 0;
  uint8_t NumParametros = 0;
  std::string Alias;
};

}  // namespace veltra::compiler
