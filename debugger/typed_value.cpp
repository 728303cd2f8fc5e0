/*
 * Converts between controller bytes and the texts shown or typed for a variable. Reading goes from
 * the memory call through a zeroed buffer to TextoValorTipado, which assembles a 32-bit word and
 * narrows it to the type. Writing goes through CodificarValor, which checks the typed text against
 * the type and either splits the value into bytes or returns a refusal message. Both directions
 * put the least significant byte first, so they must change together.
 */
#include "debugger/typed_value.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>

#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::debugger {

namespace {

// The widest type handled; the word that LittleEndian builds holds no more than these four bytes.
constexpr size_t kMaxBytes = 4;

// Byte i lands at bit 8*i: the bytes 0x34, 0x12 give 0x1234. n must not exceed 4, or the shift
// would pass the width of the word.
uint32_t LittleEndian(const uint8_t* bytes, size_t n) {
  uint32_t valor = 0;
  for (size_t i = 0; i < n; ++i) valor |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return valor;
}

std::string Mayusculas(std::string_view texto) {
  std::string s(util::trimBlanks(texto));
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF, which a plain char above 127 may be.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Bytes a type name reads; 0 when unknown.
size_t BytesDeNombre(const std::string& tipo) {
  if (tipo == "BYTE" || tipo == "UNSIGNED CHAR" || tipo == "CHAR") return 1;
  if (tipo == "UNSIGNED INT" || tipo == "INT") return 2;
  if (tipo == "FLOAT" || tipo == "UNSIGNED LONG INT" || tipo == "LONG") return 4;
  return 0;
}

// The inverse of LittleEndian: the low n bytes of the value, so 0x1234 with n = 2 gives 0x34,
// 0x12.
std::vector<uint8_t> BytesBajos(uint32_t valor, size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(valor >> (8 * i));
  return bytes;
}

// A single from a text with "," or "." as decimal separator; nullopt when the text is not
// a number or lies beyond the single range.
std::optional<float> FloatDeTexto(std::string_view texto) {
  std::string s(util::trimBlanks(texto));
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  // std::from_chars knows only "." as separator. A text with two separators fails: "1.234,5"
  // becomes "1.234.5", parsing stops at the second point and the end check refuses it.
  std::replace(s.begin(), s.end(), ',', '.');
  float valor = 0;
  const auto [fin, error] = std::from_chars(s.data(), s.data() + s.size(), valor);
  if (s.empty() || error != std::errc() || fin != s.data() + s.size() || !std::isfinite(valor)) {
    return std::nullopt;
  }
  return valor;
}

struct Rango {
  int64_t minimo;
  int64_t maximo;
};

// Limits are 64-bit so that they compare with any parsed int32_t without overflow. FLOAT has no
// entry, since CodificarValor handles it before asking for a range.
std::optional<Rango> RangoEntero(std::string_view tipo) {
  if (tipo == "CHAR") return Rango{-128, 127};
  if (tipo == "BYTE") return Rango{0, 255};
  if (tipo == "INT") return Rango{-32768, 32767};
  if (tipo == "LONG") return Rango{-2147483648LL, 2147483647LL};
  return std::nullopt;
}

ValorCodificado Rechazo(std::string_view tipo, std::string_view texto, const std::string& admite) {
  return {{},
          "El valor \"" + std::string(util::trimBlanks(texto)) +
              "\" no es válido para una variable " + std::string(tipo) + ": " + admite};
}

}  // namespace

int TamanoTipo(std::string_view tipo) {
  if (tipo == "CHAR" || tipo == "BYTE") return 1;
  if (tipo == "INT") return 2;
  if (tipo == "FLOAT" || tipo == "LONG") return 4;
  return 0;
}

std::string FormatoFloat(float valor) {
  std::array<char, 64> texto{};
  // The largest float has 39 digits before the point; with sign, point and two decimals that is 43
  // characters, well within the 64 available.
  const auto [fin, error] =
      std::to_chars(texto.data(), texto.data() + texto.size(), valor, std::chars_format::fixed, 2);
  if (error != std::errc()) return "0.00";
  return std::string(texto.data(), fin);
}

std::string TextoValorTipado(const uint8_t* bytes, size_t n, std::string_view tipoNombre) {
  const std::string tipo = Mayusculas(tipoNombre);
  const size_t tamano = BytesDeNombre(tipo);
  if (tamano == 0) return "TIPO DESCONOCIDO";
  std::array<uint8_t, kMaxBytes> b{};
  // Copies no more than the type needs; a short input leaves the upper bytes zero, so an INT given
  // the single byte 0xFF reads 255, not -1.
  std::copy_n(bytes, std::min(n, tamano), b.begin());
  const uint32_t v = LittleEndian(b.data(), tamano);
  if (tipo == "FLOAT") return FormatoFloat(std::bit_cast<float>(v));
  // The narrowing cast restores the sign: the byte 0xFF shows -1 as CHAR, but 255 as BYTE through
  // the unsigned return at the end.
  if (tipo == "CHAR") return std::to_string(static_cast<int8_t>(v));
  if (tipo == "INT") return std::to_string(static_cast<int16_t>(v));
  if (tipo == "LONG") return std::to_string(static_cast<int32_t>(v));
  return std::to_string(v);
}

std::string LeerValorTipado(DebugCalls& calls, uint8_t puerto, uint16_t codigo, uint8_t bloque,
                            uint8_t offset, std::string_view tipo) {
  const size_t tamano = BytesDeNombre(Mayusculas(tipo));
  if (tamano == 0) return "TIPO DESCONOCIDO";
  std::array<uint8_t, kMaxBytes> buffer{};
  calls.LeerMemoriaVLN2(puerto, 0, codigo, bloque, offset, static_cast<uint16_t>(tamano),
                        buffer.data());
  return TextoValorTipado(buffer.data(), tamano, tipo);
}

std::optional<ValorCodificado> CodificarValor(std::string_view tipo, std::string_view texto) {
  const int tamano = TamanoTipo(tipo);
  // TamanoTipo matches exact upper-case names, so "int" gets nullopt here although the reading
  // side would accept it.
  if (tamano == 0) return std::nullopt;
  if (tipo == "FLOAT") {
    const std::optional<float> valor = FloatDeTexto(texto);
    if (!valor) {
      return Rechazo(
          tipo, texto,
          "admite números de -3.4E38 a 3.4E38, con \",\" o \".\" como separador decimal");
    }
    return ValorCodificado{BytesBajos(std::bit_cast<uint32_t>(*valor), 4), {}};
  }
  // The dereference relies on TamanoTipo and RangoEntero agreeing: each non-FLOAT type with a size
  // must also have a range. A new type needs both entries.
  const Rango rango = *RangoEntero(tipo);
  const std::optional<int32_t> entero = util::parseStrictInt(util::trimBlanks(texto));
  if (!entero || *entero < rango.minimo || *entero > rango.maximo) {
    return Rechazo(tipo, texto,
                   "admite números enteros de " + std::to_string(rango.minimo) + " a " +
                       std::to_string(rango.maximo));
  }
  // The conversion to uint32_t keeps two's complement bits, so an INT of -2 becomes 0xFFFFFFFE and
  // is written as 0xFE, 0xFF.
  return ValorCodificado{BytesBajos(static_cast<uint32_t>(*entero), static_cast<size_t>(tamano)),
                         {}};
}

}  // namespace veltra::debugger
