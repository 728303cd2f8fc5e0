// BtnGeneraCodigosHexaClick's work: the project's I/O tables, the final instructions and
// the string constants packed into the program image, with its data listing in Memo1.
#include <algorithm>
#include <array>
#include <cstring>

#include "compiler/compiler.h"
#include "compiler/text.h"
#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::compiler {

namespace {

constexpr uint8_t kGradoFuente = 0xBA;   // "º" in the source's code page
constexpr uint8_t kGradoDisplay = 0xDF;  // the degree sign of the controller's display
constexpr int32_t kMaxConteo = 65535;

// The two hex digits of every byte value: a listing line copies four characters.
constexpr auto kHexPairs = [] {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t b = 0; b < pairs.size(); ++b) pairs[b] = {kHex[b >> 4], kHex[b & 15]};
  return pairs;
}();

// "\tdata 0x" + the 16-bit word, high byte first. Twelve characters fit a string's own
// buffer, so a listing line never allocates.
using DataText = std::array<char, 12>;
DataText dataText(uint8_t high, uint8_t low) {
  DataText text = {'\t', 'd', 'a', 't', 'a', ' ', '0', 'x'};
  std::memcpy(&text[8], kHexPairs[high].data(), 2);
  std::memcpy(&text[10], kHexPairs[low].data(), 2);
  return text;
}

int32_t cellValue(std::string_view text) {
  return util::intOr(util::trimBlanks(text), 0);
}

// Writes bytes at FinImagen, never at or past the end of the program area, keeping the
// running checksum. The listing is brought up to date in one pass over the new bytes
// (list()), so a byte costs only its store.
class Writer {
 public:
  // memo null: no listing.
  Writer(ImagenPrograma& imagen, int32_t limite, std::vector<std::string>* memo)
      : imagen_(imagen),
        limite_(std::min(limite, ImagenPrograma::kTamano - 2)),
        memo_(memo),
        inicio_(imagen.FinImagen),
        listed_(imagen.FinImagen) {}

  // Summed bytes stop at the program area's end; the checksum and the pad byte after it
  // still fit the buffer, as the area ends at least two bytes before the buffer does.
  void emit(uint8_t byte, bool summed = true) {
    if (imagen_.FinImagen >= (summed ? limite_ : ImagenPrograma::kTamano)) {
      overflow_ = true;
      return;
    }
    imagen_.bytes[static_cast<size_t>(imagen_.FinImagen++)] = byte;
    if (summed) checksum_ = static_cast<uint8_t>(checksum_ + byte);
  }
  void emit16(int32_t value) {
    emit(static_cast<uint8_t>(value & 0xFF));
    emit(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  void emit32(int32_t value) {
    emit16(value & 0xFFFF);
    emit16(static_cast<int32_t>(static_cast<uint32_t>(value) >> 16));
  }
  // Summed bytes in one store when they all fit; else one by one, so the overflow is
  // found at the same byte.
  template <size_t N>
  void emit(const std::array<uint8_t, N>& bytes) {
    if (overflow_ || imagen_.FinImagen + static_cast<int32_t>(N) > limite_) {
      for (const uint8_t byte : bytes) emit(byte);
      return;
    }
    std::memcpy(&imagen_.bytes[static_cast<size_t>(imagen_.FinImagen)], bytes.data(), N);
    imagen_.FinImagen += static_cast<int32_t>(N);
    uint8_t sum = checksum_;
    for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
    checksum_ = sum;
  }

  // Adds a data line for every complete byte pair written since the last call.
  void list() {
    if (memo_ == nullptr) return;
    const int32_t fin = imagen_.FinImagen;
    for (; listed_ + 1 < fin; listed_ += 2) {
      const auto at = static_cast<size_t>(listed_);
      const DataText text = dataText(imagen_.bytes[at + 1], imagen_.bytes[at]);
      memo_->emplace_back(text.data(), text.size());
    }
  }
  // The empty line after an instruction.
  void separate() {
    if (memo_ != nullptr) memo_->emplace_back();
  }

  bool full() const { return overflow_ || imagen_.FinImagen >= limite_; }
  bool pending() const { return (imagen_.FinImagen - inicio_) % 2 != 0; }
  uint8_t checksum() const { return checksum_; }
  void resetChecksum() { checksum_ = 0; }

 private:
  ImagenPrograma& imagen_;
  int32_t limite_;
  std::vector<std::string>* memo_;
  int32_t inicio_;
  int32_t listed_;  // the first byte not yet in the listing
  uint8_t checksum_ = 0;
  bool overflow_ = false;
};

void emitInstruction(Writer& w, const TCodigoFinal& f) {
  std::array<uint8_t, 7> bytes = {f.Codigo, f.Tipo, f.Modo, f.Bloque, f.Offset, 0, 0};
  if (f.Modo == kModoConstante || f.Modo == kModoSalto) {
    const auto valor = static_cast<uint32_t>(f.Valor);  // low byte first
    for (size_t i = 0; i < 4; ++i) bytes[3 + i] = static_cast<uint8_t>(valor >> (8 * i));
  }
  w.emit(bytes);
}

void emitHeader(Writer& w, const project::ProjectModel& model, size_t instrucciones) {
  w.emit16(static_cast<int32_t>(instrucciones));
  w.emit(static_cast<uint8_t>(model.SGZurs.size()));
  for (const project::ZurUnit& unit : model.SGZurs) {
    w.emit(static_cast<uint8_t>(cellValue(unit.codigo)));
    for (const std::string& modulo : unit.modulos) {
      w.emit(static_cast<uint8_t>(project::codigoModulo(util::trimBlanks(modulo)).value_or(0)));
    }
  }
  w.emit(static_cast<uint8_t>(model.SGTemporizadores.size()));
  for (const project::Temporizador& t : model.SGTemporizadores) {
    // The field holds 16 bits; a longer count keeps the longest time it can.
    w.emit16(std::clamp(cellValue(t.conteo), 0, kMaxConteo));
  }
  w.emit(static_cast<uint8_t>(model.SGHorarios.size()));
  for (const project::Horario& h : model.SGHorarios) {
    for (const std::string* cell :
         {&h.minutosFin, &h.horaFin, &h.minutosInicio, &h.horaInicio, &h.dias}) {
      w.emit(static_cast<uint8_t>(cellValue(*cell)));
    }
  }
}

}  // namespace

bool Compiler::BtnGeneraCodigosHexaClick(const project::ProjectModel& model,
                                         const AjustesImagen& ajustes, ImagenPrograma& imagen) {
  std::vector<TOperando*> cadenas;
  size_t cadenaBytes = 0;
  for (int k = 1; k <= symbols_.TablaSimbolos.count(); ++k) {
    if (symbols_.TablaSimbolos[k].Tipo != kTipoCadena) continue;
    cadenas.push_back(&symbols_.TablaSimbolos[k]);
    cadenaBytes += 1 + symbols_.TablaSimbolos[k].Nombre.size();
  }
  resultado_.Memo1.clear();
  // The clipboard takes the listing's text.
  const bool listed = listings.memo || ajustes.CopyHexToClipBoard;
  imagen.InicioImagen = imagen.FinImagen =
      std::clamp(ajustes.InicioBasic, 0, ImagenPrograma::kTamano);
  Writer w(imagen, ajustes.InicioBios, listed ? &resultado_.Memo1 : nullptr);
  auto fail = [&] {
    w.list();
    resultado_.Compilador.emplace_back(">>>>>> Programa demasiado grande. ");
    resultado_.fallo({0, 0, "Programa demasiado grande."});
    imagen.FinImagen = imagen.InicioImagen;
    ui_.processEvents();
    return false;
  };

  w.emit(0);
  w.emit(0);
  w.resetChecksum();
  emitHeader(w, model, resultado_.ListaFinal.size());
  w.list();
  // What follows the header, known in advance: a line per two bytes (7 per instruction,
  // the strings, checksum and pad) and an empty one after each instruction.
  const size_t n = resultado_.ListaFinal.size();
  if (listed) resultado_.Memo1.reserve(resultado_.Memo1.size() + n + (7 * n + cadenaBytes + 4) / 2);
  resultado_.InicioInstrucciones = imagen.FinImagen;
  if (w.full()) return fail();
  for (const TCodigoFinal& f : resultado_.ListaFinal) {
    emitInstruction(w, f);
    if (listed) {
      w.list();
      w.separate();
    }
    if (w.full()) return fail();
  }

  w.emit(static_cast<uint8_t>(cadenas.size()));
  for (TOperando* cadena : cadenas) {
    std::string& nombre = cadena->Nombre;
    const size_t len = nombre.size() >= 2 ? nombre.size() - 2 : 0;
    w.emit(static_cast<uint8_t>(len));
    for (size_t i = 1; i <= len; ++i) {
      if (static_cast<uint8_t>(nombre[i]) == kGradoFuente)
        nombre[i] = static_cast<char>(kGradoDisplay);
      w.emit(static_cast<uint8_t>(nombre[i]));
    }
  }
  if (w.full()) return fail();

  w.list();
  const int32_t longitud = imagen.FinImagen - imagen.InicioImagen;
  imagen.bytes[static_cast<size_t>(imagen.InicioImagen)] = static_cast<uint8_t>(longitud & 0xFF);
  imagen.bytes[static_cast<size_t>(imagen.InicioImagen) + 1] =
      static_cast<uint8_t>((longitud >> 8) & 0xFF);
  const DataText primera =
      dataText(static_cast<uint8_t>((longitud >> 8) & 0xFF), static_cast<uint8_t>(longitud & 0xFF));
  if (listed) resultado_.Memo1.front().assign(primera.data(), primera.size());
  w.emit(w.checksum(), false);
  if (w.pending()) w.emit(0, false);
  w.list();

  if (ajustes.CopyHexToClipBoard) {
    std::string texto;
    texto.reserve(resultado_.Memo1.size() * 14);
    for (const std::string& line : resultado_.Memo1) texto.append(line).append("\r\n");
    ui_.copyToClipboard(texto);
  }
  return true;
}

}  // namespace veltra::compiler
