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

// What "Modificar Valor" writes for a text: the value's bytes, least significant first, or
// the reason it writes nothing.
struct ValorCodificado {
  std::vector<uint8_t> bytes;
  std::string rechazo;  // empty when the text is a value of the type
  bool operator==(const ValorCodificado&) const = default;
};

// CHAR, BYTE, INT and LONG take a whole number within the type's range, FLOAT a number
// with "," or "." as decimal separator that a single holds. A text that is no such value is
// refused with a message naming the range, so the controller never gets a value nobody
// typed. nullopt for a type that is none of the five.
std::optional<ValorCodificado> CodificarValor(std::string_view tipo, std::string_view texto);

// A float as "0.00" with "." whatever the locale.
std::string FormatoFloat(float valor);

}  // namespace veltra::debugger
