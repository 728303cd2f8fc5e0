/*
 * Polls one ZUR unit over the bus and keeps its TDatosZUR record current. HazZur packs the request
 * bit by bit, sends it through PedirCommLibre, fetches the answer into the same buffer with
 * DevolverCommLibre and has EntenderCommRx check and decode it into the record. Both directions
 * end in an 8-bit count of the one bits before it. The slot types fix both lengths, so an answer
 * can be decoded only with the types its request was built from. EstadoZur turns the flags and
 * failure counters into the status word.
 */
#include "busdriver/zur.h"

#include "busdriver/library.h"
#include "busdriver/line_lending.h"

namespace veltra::busdriver {
namespace {

constexpr uint32_t kComandoZur = 3;
constexpr uint8_t kReintentosZur = 3;
constexpr uint8_t kTopeContador = 100;
constexpr int kBitsContador = 8;

int UnosEn(const uint8_t* buffer, int bits) {
  int unos = 0;
  for (int i = 0; i < bits; ++i) unos += (buffer[i / 8] >> (7 - i % 8)) & 1;
  return unos;
}

// Stops at 100 so that a uint8_t counter cannot wrap to 0 and make a long failure look like a
// recovery.
void Sube(uint8_t& contador) {
  if (contador < kTopeContador) ++contador;
}

// Request bits per output point and answer bits per input point.
int BitsSalida(TPlacas t) {
  if (t == SL || t == SLT) return 1;
  return t == SA ? 8 : 0;
}
int BitsEntrada(TPlacas t) {
  switch (t) {
    case EL:
      return 1;
    case EA:
    case COH:
      return 11;
    case COL:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

// punto must be 1..8: points 1 and 2 give slot 0, points 7 and 8 slot 3.
TPlacas TipoPunto(const TDatosZUR& z, int punto) {
  return z.Tipos[static_cast<size_t>((punto - 1) / 2)];
}

bool EsEntrada(TPlacas t) {
  return t == EL || t == EA || t == COL || t == COH;
}

// An empty slot (Nada) counts as output here, though BitsSalida gives it no bits.
bool EsSalida(TPlacas t) {
  return !EsEntrada(t);
}

int AnadirBits(uint8_t* buffer, int posicion, uint32_t valor, int n) {
  for (int i = n - 1; i >= 0; --i, ++posicion) {
    const uint8_t mascara = static_cast<uint8_t>(0x80 >> (posicion % 8));
    if ((valor >> i) & 1) {
      buffer[posicion / 8] |= mascara;
    } else {
      // Zeros are written too, so the field replaces whatever the buffer held.
      buffer[posicion / 8] &= static_cast<uint8_t>(~mascara);
    }
  }
  return posicion;
}

int CogerBits(const uint8_t* buffer, int posicion, uint32_t& resultado, int n) {
  resultado = 0;
  for (int i = 0; i < n; ++i, ++posicion) {
    resultado = resultado << 1 | ((buffer[posicion / 8] >> (7 - posicion % 8)) & 1);
  }
  return posicion;
}

int BitsTXZur(const TDatosZUR& z) {
  // Command and code 16, four 3-bit types 12, flags and padding 4, count 8: 40 bits with empty
  // slots. An SA slot adds 16, an SL slot 2.
  int bits = 16 + 12 + 4 + kBitsContador;
  for (TPlacas t : z.Tipos) bits += 2 * BitsSalida(t);
  return bits;
}

int BitsRXZur(const TDatosZUR& z) {
  int bits = 1 + kBitsContador;
  for (TPlacas t : z.Tipos) bits += 2 * BitsEntrada(t);
  return bits;
}

int ConstruirPeticionZur(const TDatosZUR& z, buffDatos& buffer) {
  buffer.fill(0);
  uint8_t* b = buffer.data();
  int pos = AnadirBits(b, 0, kComandoZur, 8);
  pos = AnadirBits(b, pos, z.Codigo, 8);
  for (size_t s = 0; s < 4; ++s) {
    const TPlacas t = z.Tipos[s];
    pos = AnadirBits(b, pos, t, 3);
    for (size_t p = 2 * s; p < 2 * s + 2 && BitsSalida(t) > 0; ++p) {
      pos = AnadirBits(b, pos, z.Valores[p] & (t == SA ? 0xFF : 1), BitsSalida(t));
    }
  }
  pos = AnadirBits(b, pos, z.InhibirSalidas, 1);
  pos = AnadirBits(b, pos, z.EnteradoReset, 1);
  pos = AnadirBits(b, pos, 0, 2);
  return AnadirBits(b, pos, static_cast<uint32_t>(UnosEn(b, pos)), kBitsContador);
}

void EntenderCommRx(const uint8_t* respuesta, int BitsRX, TDatosZUR& z) {
  const int datos = BitsRX - kBitsContador;
  uint32_t contador = 0;
  CogerBits(respuesta, datos, contador, kBitsContador);
  // A mismatch raises Errores and leaves the values and Reset as they were.
  if (datos < 1 || static_cast<int>(contador) != UnosEn(respuesta, datos)) {
    Sube(z.Errores);
    return;
  }
  z.Errores = 0;
  uint32_t bit = 0;
  int pos = CogerBits(respuesta, 0, bit, 1);
  z.Reset = bit != 0;
  for (size_t s = 0; s < 4; ++s) {
    const TPlacas t = z.Tipos[s];
    if (BitsEntrada(t) == 0) continue;
    for (size_t p = 2 * s; p < 2 * s + 2; ++p) {
      uint32_t valor = 0;
      // 11-bit values arrive low byte first, then the 3 high bits: 44 and 1 give 1 * 256 + 44 =
      // 300.
      if (t == EA || t == COH) {
        uint32_t bajo = 0, alto = 0;
        pos = CogerBits(respuesta, pos, bajo, 8);
        pos = CogerBits(respuesta, pos, alto, 3);
        valor = alto * 256 + bajo;
      } else {
        pos = CogerBits(respuesta, pos, valor, BitsEntrada(t));
      }
      if (valor != z.Valores[p]) {
        z.Valores[p] = static_cast<uint16_t>(valor);
        z.Cambio = true;
        z.Cambios |= static_cast<uint8_t>(1u << p);
      }
    }
  }
}

void HazZur(Library& lib, TDatosZUR& z) {
  buffDatos buffer{};
  const int bitsTX = ConstruirPeticionZur(z, buffer);
  const int bitsRX = BitsRXZur(z);
  if (PedirCommLibre(lib, z.Puerto, static_cast<uint16_t>(bitsTX), static_cast<uint16_t>(bitsRX),
                     kReintentosZur, buffer.data()) == 0) {
    // Counted in ErrorKMX while Errores stays untouched, which keeps the two kinds of failure
    // apart in EstadoZur.
    Sube(z.ErrorKMX);
    return;
  }
  z.ErrorKMX = 0;
  int16_t estado = 0;
  DevolverCommLibre(lib, estado, static_cast<uint16_t>(bitsRX), buffer.data());
  if (estado == 0) {
    Sube(z.Errores);
    return;
  }
  EntenderCommRx(buffer.data(), bitsRX, z);
}

int16_t EstadoZur(const TDatosZUR& z) {
  int16_t estado = 0;
  if (z.Presente) estado |= ltPresente;
  if (z.Cambio) estado |= ltCambio;
  if (z.InhibirSalidas) estado |= ltInhibirSalidas;
  if (z.Reset) estado |= ltReset;
  if (z.EnteradoReset) estado |= ltEnteradoReset;
  // Errores restarts at 0 on a good answer, so this bit needs 11 failures with no good answer
  // between them.
  if (z.Errores > 10) estado |= ltNoComunica;
  if (z.ErrorKMX > 2) estado |= ltFalloKMX;
  return estado;
}

}  // namespace veltra::busdriver
