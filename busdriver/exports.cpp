// The library's C interface: thin wrappers that keep every exception inside.
#include "busdriver/driverq5.h"
#include "busdriver/exports_guard.h"
#include "busdriver/library.h"
#include "busdriver/memory_calls.h"

namespace vb = veltra::busdriver;

namespace {

// Fixes the failure value at false for the exports in this file, so an exception looks the same to
// the host as a refusal. It must not get past this point, because the caller may be C code that
// cannot unwind it.
template <typename F>
bool Guarded(F f) {
  // The qualifier is needed: the plain name finds the one-argument template above, which takes no
  // failure value.
  return vb::Guarded(false, f);
}

// A missing buffer is refused before anything else: there is nothing to fill or send.
bool MissingBuffer(const void* buffer, uint16_t tamano) {
  // Null with a tamano of 0 is let through, as no byte would be touched.
  return buffer == nullptr && tamano > 0;
}

// The byte count comes from the type of the caller's pointer: 1 for uint8_t, 2 for uint16_t, 4 for
// int32_t and float. Changing an export's pointer type therefore changes how much is read.
template <typename T>
bool ReadTyped(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio, T* dato) {
  // Tested before the guard, because writing through a null pointer is not a C++ exception and the
  // catch would not stop it.
  if (dato == nullptr) return false;
  return Guarded([&] {
    // The library gets the address of the caller's own variable, with no copy in between. Nothing
    // here puts the old value back if the read fails.
    return vb::LeerRegulador(vb::TheLibrary(), kmx, RS, codigo, bloque, inicio, sizeof(T),
                             reinterpret_cast<uint8_t*>(dato));
  });
}

// Controller memory is low byte first, whatever the host's order.
template <typename T>
bool WriteTyped(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio, T dato) {
  // This array lives on the stack, so the pointer passed on below is valid only until this
  // function returns.
  uint8_t bytes[sizeof(T)];
  vb::ToLowFirst(dato, bytes);
  // TheLibrary() is called inside the lambda, so an exception thrown while the instance is
  // obtained is caught as well.
  return Guarded([&] {
    return vb::EscribirRegulador(vb::TheLibrary(), kmx, RS, codigo, bloque, inicio, sizeof(T),
                                 bytes);
  });
}

}  // namespace

extern "C" {

bool LeerByteRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                       uint8_t* Dato) {
  // T is deduced as uint8_t, so a single byte is requested.
  return ReadTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool LeerWordRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                       uint16_t* Dato) {
  return ReadTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool LeerLongRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                       int32_t* datoLong) {
  // T is int32_t: four bytes, with the sign carried in the highest one.
  return ReadTyped(kmx, RS, codigo, bloque, inicio, datoLong);
}

bool LeerFloatRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                        float* Dato) {
  return ReadTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool EscribirByteRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                           uint8_t Dato) {
  // T follows the declared type of Dato. Widening that parameter to int would send four bytes
  // instead of one and overwrite the neighbours.
  return WriteTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool EscribirWordRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                           uint16_t Dato) {
  return WriteTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool EscribirLongRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                           int32_t Dato) {
  return WriteTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool EscribirFloatRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                            float Dato) {
  // The float is split by its bits, so no conversion to an integer takes place.
  return WriteTyped(kmx, RS, codigo, bloque, inicio, Dato);
}

bool LeerBloqueMemoriaRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                uint16_t inicio, uint16_t tamano, uint8_t* buffer) {
  // Runs ahead of the guard, so a refused call does not reach the library at all.
  if (MissingBuffer(buffer, tamano)) return false;
  return Guarded([&] {
    // Not a recursive call: this is the C++ function of the same name, which takes the library as
    // its first argument.
    return vb::LeerBloqueMemoriaRegulador(vb::TheLibrary(), kmx, RS, codigo, bloque, inicio, tamano,
                                          buffer);
  });
}

bool EscribirBloqueMemoriaRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t tamano, const uint8_t* buffer) {
  if (MissingBuffer(buffer, tamano)) return false;
  return Guarded([&] {
    return vb::EscribirBloqueMemoriaRegulador(vb::TheLibrary(), kmx, RS, codigo, bloque, inicio,
                                              tamano, buffer);
  });
}

// The unnamed bloque keeps the parameter list in line with the memory calls; its value goes
// nowhere.
bool LeerBloqueEpromRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t /*bloque*/,
                              uint16_t inicio, uint16_t tamano, uint8_t* buffer) {
  if (MissingBuffer(buffer, tamano)) return false;
  return Guarded([&] {
    return vb::LeerBloqueEpromRegulador(vb::TheLibrary(), kmx, RS, codigo, inicio, tamano, buffer);
  });
}

bool EscribirBloqueEpromRegulador(uint8_t kmx, bool RS, uint16_t codigo, uint8_t /*bloque*/,
                                  uint16_t inicio, uint16_t tamano, const uint8_t* buffer) {
  if (MissingBuffer(buffer, tamano)) return false;
  return Guarded([&] {
    // The range is passed in one piece; this wrapper does not split it or limit tamano.
    return vb::EscribirBloqueEpromRegulador(vb::TheLibrary(), kmx, RS, codigo, inicio, tamano,
                                            buffer);
  });
}

bool LeerBloqueEpromKMX(uint8_t kmx, uint16_t inicio, uint16_t tamano, uint8_t* buffer) {
  if (MissingBuffer(buffer, tamano)) return false;
  // Here kmx alone names the target, so neither a controller code nor the RS flag is passed on.
  return Guarded(
      [&] { return vb::LeerBloqueEpromKMX(vb::TheLibrary(), kmx, inicio, tamano, buffer); });
}

bool EscribirBloqueEpromKMX(uint8_t kmx, uint16_t inicio, uint16_t tamano, const uint8_t* buffer) {
  if (MissingBuffer(buffer, tamano)) return false;
  return Guarded(
      [&] { return vb::EscribirBloqueEpromKMX(vb::TheLibrary(), kmx, inicio, tamano, buffer); });
}

void ResetKMX(uint8_t kmx) {
  // With no return value to carry a failure, an exception simply ends the call.
  vb::GuardedVoid([&] { vb::ResetKMX(vb::TheLibrary(), kmx); });
}

bool FalloKMX(uint8_t kmx) {
  // The guard's false here means only that no fault was reported.
  return Guarded([&] { return vb::FalloKMX(vb::TheLibrary(), kmx); });
}

const char* VersionDLL(void) {
  // Reads a class constant without calling TheLibrary(), so asking for the version needs no
  // library instance.
  return vb::Library::CteVersionDll;
}

void LibExit(void) {
  // An exception raised while closing is swallowed, so the host can carry on with its own
  // shutdown.
  vb::GuardedVoid([] { vb::TheLibrary().CierraDll(); });
}

}  // extern "C"
