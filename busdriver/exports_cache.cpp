// The cached and queued exports, the line lending and the two tuning calls.
#include "busdriver/cache_calls.h"
#include "busdriver/driverq5.h"
#include "busdriver/exports_guard.h"
#include "busdriver/info_window.h"
#include "busdriver/line_lending.h"

namespace vb = veltra::busdriver;

namespace {

// Reads sizeof(T) bytes from the cache and joins them into a value. The caller names T, since a
// return type alone cannot be deduced.
template <typename T>
T LeerTipo(uint8_t kmx, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio) {
  uint8_t bytes[sizeof(T)] = {};  // a range that is not cached reads as 0
  // Should the call throw before it fills the array, the zeros set above are what gets converted,
  // so the host still receives a defined value.
  vb::GuardedVoid([&] {
    vb::LeerMemoriaVLN2(vb::TheLibrary(), kmx, Codigo, Bloque, Inicio, sizeof(T), bytes);
  });
  // Joined by shifts, so the host's byte order plays no part in it: 2C 01 gives 0x012C, which is
  // 300.
  return vb::FromLowFirst<T>(bytes);
}

// The counterpart of LeerTipo. T is deduced from Valor, so the parameter type of each export
// decides how many bytes are written.
template <typename T>
void EscribirTipo(uint8_t kmx, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio, T Valor) {
  // The length has to be exactly sizeof(T): ToLowFirst takes the array by reference with that size
  // and would not compile with another.
  uint8_t bytes[sizeof(T)];
  vb::ToLowFirst(Valor, bytes);
  vb::GuardedVoid([&] {
    vb::EscribirMemoriaVLN2(vb::TheLibrary(), kmx, Codigo, Bloque, Inicio, sizeof(T), bytes);
  });
}

}  // namespace

extern "C" {

// The canal argument exists for the C signature only and is not passed on.
void AnadirLecturaVLN2(uint8_t kmx, uint8_t /*canal*/, uint16_t codigo, uint8_t bloque,
                       uint16_t inicio, uint16_t Tamanio, uint8_t TipoComunicacion,
                       const char* cadenaModem) {
  vb::GuardedVoid([&] {
    // A null cadenaModem is replaced here, so the inner call does not have to deal with a null
    // pointer.
    vb::AnadirLecturaVLN2(vb::TheLibrary(), kmx, codigo, bloque, inicio, Tamanio, TipoComunicacion,
                          cadenaModem == nullptr ? "" : cadenaModem);
  });
}

void LeerMemoriaVLN2(uint8_t kmx, uint8_t /*canal*/, uint16_t codigo, uint16_t bloque,
                     uint16_t inicio, uint16_t Tamanio, uint8_t* buffer) {
  // Null ends the call whatever Tamanio is, even 0.
  if (buffer == nullptr) return;
  vb::GuardedVoid(
      [&] { vb::LeerMemoriaVLN2(vb::TheLibrary(), kmx, codigo, bloque, inicio, Tamanio, buffer); });
}

void EscribirMemoriaVLN2(uint8_t kmx, uint8_t /*canal*/, uint16_t codigo, uint16_t bloque,
                         uint16_t inicio, uint16_t Tamanio, const uint8_t* buffer) {
  // Unlike the read, a null buffer is let through when Tamanio is 0, since there are no bytes to
  // take from it.
  if (buffer == nullptr && Tamanio > 0) return;
  vb::GuardedVoid([&] {
    vb::EscribirMemoriaVLN2(vb::TheLibrary(), kmx, codigo, bloque, inicio, Tamanio, buffer);
  });
}

void QuitarVln2(uint8_t kmx, uint8_t /*canal*/, uint16_t /*Codigo*/) {
  // The port is all that reaches the library, so two calls with different codes on one port do the
  // same thing.
  vb::GuardedVoid([&] { vb::QuitarVln2(vb::TheLibrary(), kmx); });
}

bool CogerEstadoVLN2(uint8_t kmx, uint8_t codigo) {
  // Calls the shared guard directly, with false as the answer if the query throws.
  return vb::Guarded(false, [&] { return vb::CogerEstadoVLN2(vb::TheLibrary(), kmx, codigo); });
}

uint8_t LeerVLN2_Byte(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio) {
  return LeerTipo<uint8_t>(kmx, Codigo, Bloque, Inicio);
}

int16_t LeerVLN2_Integer(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio) {
  // The signed type matters: FE FF becomes 0xFFFE, which reads as -2 and not as 65534.
  return LeerTipo<int16_t>(kmx, Codigo, Bloque, Inicio);
}

int32_t LeerVLN2_Long(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio) {
  return LeerTipo<int32_t>(kmx, Codigo, Bloque, Inicio);
}

float LeerVLN2_Single(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio) {
  // The joined bits are copied into the float unchanged, so 00 00 80 3F reads as 1.0.
  return LeerTipo<float>(kmx, Codigo, Bloque, Inicio);
}

void EscribirVLN2_Byte(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio,
                       uint8_t Valor) {
  EscribirTipo(kmx, Codigo, Bloque, Inicio, Valor);
}

void EscribirVLN2_Integer(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio,
                          int16_t Valor) {
  // Valor is an int16_t, so two bytes are written; -2 goes out as FE FF.
  EscribirTipo(kmx, Codigo, Bloque, Inicio, Valor);
}

void EscribirVLN2_Long(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio,
                       int32_t Valor) {
  EscribirTipo(kmx, Codigo, Bloque, Inicio, Valor);
}

void EscribirVLN2_Single(uint8_t kmx, uint8_t, uint16_t Codigo, uint16_t Bloque, uint16_t Inicio,
                         float Valor) {
  EscribirTipo(kmx, Codigo, Bloque, Inicio, Valor);
}

void PonerMemoriACeroSifallo(bool A_Cero) {
  // The setting belongs to the one library object, so the last call wins for all ports.
  vb::TheLibrary().settings.bPonerAceroSiFallo = A_Cero;
}

void DelayEntreTranmisiones(int32_t NuevoDelay) {
  // Replaces the previous delay for the whole library; no port can have its own through this call.
  vb::TheLibrary().TiempoEntreTranmisiones = NuevoDelay;
}

int16_t PedirCommLibre(uint8_t kmx, uint8_t /*Canal*/, uint16_t BitsTX, uint16_t BitsRX,
                       uint8_t Reintentos, uint8_t* Buffer) {
  if (Buffer == nullptr) return 0;
  // The guard takes its return type from the failure value. A plain 0 would make that type int and
  // narrow it again on return.
  return vb::Guarded(int16_t{0}, [&] {
    return vb::PedirCommLibre(vb::TheLibrary(), kmx, BitsTX, BitsRX, Reintentos, Buffer);
  });
}

int16_t PedirCommLibreRs(uint8_t kmx, uint8_t TamTX, uint8_t TamRx, uint32_t Timeout,
                         uint8_t* Buffer) {
  // Refused before the library is asked, so a null Buffer makes no request for the line.
  if (Buffer == nullptr) return 0;
  return vb::Guarded(int16_t{0}, [&] {
    return vb::PedirCommLibreRs(vb::TheLibrary(), kmx, TamTX, TamRx, Timeout, Buffer);
  });
}

int16_t DevolverCommLibre(int16_t* Estado, uint16_t* BitsRX, uint8_t* Buffer) {
  // Estado and BitsRX are dereferenced in the call below, so the checks have to come first.
  if (Estado == nullptr || BitsRX == nullptr || Buffer == nullptr) return 0;
  return vb::Guarded(int16_t{0}, [&] {
    return vb::DevolverCommLibre(vb::TheLibrary(), *Estado, *BitsRX, Buffer);
  });
}

void MostrarInfoVLN2(uint8_t kmx, uint8_t /*canal*/, uint16_t /*Codigo*/) {
  // Only the port selects what is shown; the range of kmx is checked inside the call.
  vb::GuardedVoid([&] { vb::MostrarInfoVLN2(vb::TheLibrary(), kmx); });
}

}  // extern "C"
