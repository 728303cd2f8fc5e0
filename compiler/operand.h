#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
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

// Where a token stands in the source: line and column (1-based); line 0 for nowhere.
struct Lugar {
  int32_t linea = 0;
  int32_t columna = 0;
};

struct TParametro {
  std::string Nombre;
  int32_t Tipo = 0;
};

// A routine's parameters, at most kMaxParametros. Other records have none and keep only a
// null pointer: records are copied into every intermediate instruction.
class ListaParametros {
 public:
  ListaParametros() = default;
  ListaParametros(const ListaParametros& other);
  ListaParametros& operator=(const ListaParametros& other);
  ListaParametros(ListaParametros&&) noexcept = default;
  ListaParametros& operator=(ListaParametros&&) noexcept = default;

  size_t size() const { return list_ ? list_->size() : 0; }
  bool empty() const { return size() == 0; }
  const TParametro& operator[](size_t i) const { return (*list_)[i]; }
  const TParametro* begin() const { return list_ ? list_->data() : nullptr; }
  const TParametro* end() const { return list_ ? list_->data() + list_->size() : nullptr; }
  void push_back(TParametro parametro);

 private:
  std::unique_ptr<std::vector<TParametro>> list_;
};

// The name a named constant is written by. Other records have none and keep only a null
// pointer, as above.
class TextoAlias {
 public:
  TextoAlias() = default;
  TextoAlias(const TextoAlias& other);
  TextoAlias& operator=(const TextoAlias& other);
  TextoAlias(TextoAlias&&) noexcept = default;
  TextoAlias& operator=(TextoAlias&&) noexcept = default;
  TextoAlias& operator=(std::string text);

  bool empty() const { return text_ == nullptr; }
  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  friend bool operator==(const TextoAlias& alias, std::string_view text) {
    return alias.view() == text;
  }
  friend std::ostream& operator<<(std::ostream& out, const TextoAlias& alias);

 private:
  std::unique_ptr<std::string> text_;
};

// One record for a symbol-table entry and an intermediate operand. Texts are single-byte
// (Windows-1252), like the source they come from.
struct TOperando {
  int32_t Linea = 0;
  int32_t Columna = 0;  // of the token the record came from
  std::string Nombre;
  int32_t Clase = 0;
  int32_t Tipo = 0;
  ListaParametros Parametros;
  uint8_t Bloque = 0;
  uint8_t Offset = 0;
  uint8_t TamElemento = 0;
  uint8_t NumElementos = 0;
  uint8_t NumParametros = 0;
  TextoAlias Alias;

  Lugar lugar() const { return {Linea, Columna}; }
};

// A grammar symbol's value on the parser's stack: a token's text and place, or what a step
// made of them (only these fields of a record ever differ from zero in a value). Its text
// stays in the source or in a text store for the compilation, so it copies as plain bytes.
struct Valor {
  int32_t Linea = 0;
  int32_t Columna = 0;
  std::string_view Nombre;
  int32_t Clase = 0;
  int32_t Tipo = 0;
  uint8_t NumElementos = 0;

  Lugar lugar() const { return {Linea, Columna}; }
  // The record of the value, every other field zero.
  TOperando operando() const {
    TOperando o;
    o.Linea = Linea;
    o.Columna = Columna;
    o.Nombre = Nombre;
    o.Clase = Clase;
    o.Tipo = Tipo;
    o.NumElementos = NumElementos;
    return o;
  }
};

}  // namespace veltra::compiler
