#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/debug_calls.h"

namespace veltra::debugger {

// Bytes of a watch-list type ("CHAR", "BYTE", "INT", "LONG", "FLOAT", exact upper case);
// 0 for anything else.
int TamanoTipo(std::string_view tipo);

// A cached value as the monitor shows it. The type name is trimmed and upper-cased:
// "FLOAT" (two decimals, "." separator), "BYTE"/"UNSIGNED CHAR", "CHAR", "UNSIGNED INT",
// "INT", "UNSIGNED LONG INT", "LONG"; anything else reads "TIPO DESCONOCIDO".
std::string LeerValorTipado(DebugCalls& calls, uint8_t puerto, uint16_t codigo, uint8_t bloque,
                            uint8_t offset, std::string_view tipo);

// The same decoding over bytes already read, least significant first (zero past the end).
std::string TextoValorTipado(const uint8_t* bytes, size_t n, std::string_view tipo);

// The bytes "Modificar Valor" writes for a text: CHAR and BYTE the low 8 bits of the
// integer, INT the low 16, LONG 32, FLOAT an IEEE single read with "." as separator; a text
// that is no number writes 0. nullopt for a type that is none of the five.
std::optional<std::vector<uint8_t>> CodificarValor(std::string_view tipo, std::string_view texto);

// A float as "0.00" with "." whatever the locale.
std::string FormatoFloat(float valor);

}  // namespace veltra::debugger
