#pragma once

#include <array>
#include <cstdint>

#include "busdriver/kmx.h"

namespace veltra::busdriver {

class Library;

enum TPlacas : uint8_t { Nada = 0, SL = 1, EL = 2, EA = 3, SA = 4, COL = 5, COH = 6, SLT = 7 };

// Status word bits of CogerEstadoZur.
enum : int16_t {
  ltPresente = 1,
  ltCambio = 2,
  ltInhibirSalidas = 4,
  ltReset = 8,
  ltEnteradoReset = 16,
  ltNoComunica = 32,
  ltFalloKMX = 64
};

// One registered ZUR unit; points are numbered 1..8, slot s serves points 2s-1 and 2s.
struct TDatosZUR {
  uint8_t Puerto = 0;
  bool KMXTransaparente = false;
  uint8_t Codigo = 0;
  bool Presente = true;
  bool Cambio = true;
  bool InhibirSalidas = false;
  bool Reset = false;
  bool EnteradoReset = false;
  std::array<TPlacas, 4> Tipos{};
  std::array<uint16_t, 8> Valores{};
  uint8_t Cambios = 0;
  uint8_t Errores = 0;
  uint8_t ErrorKMX = 0;
};

TPlacas TipoPunto(const TDatosZUR& z, int punto);
bool EsEntrada(TPlacas t);
bool EsSalida(TPlacas t);

// Bit strings, most significant bit first; both return the next position.
int AnadirBits(uint8_t* buffer, int posicion, uint32_t valor, int n);
int CogerBits(const uint8_t* buffer, int posicion, uint32_t& resultado, int n);

int BitsTXZur(const TDatosZUR& z);
int BitsRXZur(const TDatosZUR& z);
// Builds the poll request into buffer; returns its bit count.
int ConstruirPeticionZur(const TDatosZUR& z, buffDatos& buffer);
void EntenderCommRx(const uint8_t* respuesta, int BitsRX, TDatosZUR& z);
// One poll; the caller holds the library's lock.
void HazZur(Library& lib, TDatosZUR& z);
int16_t EstadoZur(const TDatosZUR& z);

}  // namespace veltra::busdriver
