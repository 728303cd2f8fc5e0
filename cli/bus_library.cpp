// The bus library's exports, as veltra-cli-bus reaches them: the library is opened on the
// first call, so the commands that never talk to a line never load it, start its worker or
// wait for it at exit. veltra-cli itself (VELTRA_BUS_NEVER_LOADED) hands every command that
// talks to a line over to veltra-cli-bus and never loads it.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "busdriver/driverq5.h"
#include "cli/bus_program.h"

namespace {

// Without the library no port was ever opened, so there is nothing to close: the command
// ends here with its reason (an engine would take a failing call for "no answer").
[[noreturn]] void unavailable(const char* reason) {
  std::cout.flush();
  veltra::cli::SayBusLibraryUnavailable(std::cerr, reason != nullptr ? reason : "");
  std::exit(3);
}

#ifdef VELTRA_BUS_NEVER_LOADED
template <typename Function>
[[noreturn]] Function* resolve(Function*, const char*) {
  unavailable("veltra-cli no la carga: esta orden ha de correr en veltra-cli-bus");
}
#else
constexpr const char* kLibrary = "libDriverQ5.so";

// The library in the program's ../lib by its full path: a dlopen that a sanitizer runtime
// intercepts is made from that runtime, whose search path lacks the program's RUNPATH.
std::string besideProgram() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (program.parent_path() / ".." / "lib" / kLibrary).lexically_normal().string();
}

void* library() {
  static void* const handle = [] {
    const std::string full = besideProgram();
    void* h = full.empty() ? nullptr : dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) unavailable(dlerror());
    return h;
  }();
  return handle;
}

template <typename Function>
Function* resolve(Function*, const char* name) {
  void* symbol = dlsym(library(), name);
  if (symbol == nullptr) unavailable(dlerror());
  return reinterpret_cast<Function*>(symbol);
}
#endif

}  // namespace

// Each export the commands call, forwarded to the library's own, looked up once.
#define VELTRA_FORWARD(result, name, params, args)       \
  extern "C" result name params {                        \
    static auto* const target = resolve(&::name, #name); \
    return target args;                                  \
  }

VELTRA_FORWARD(int16_t, PedirCommLibre,
               (uint8_t kmx, uint8_t canal, uint16_t bitsTx, uint16_t bitsRx, uint8_t reintentos,
                uint8_t* buffer),
               (kmx, canal, bitsTx, bitsRx, reintentos, buffer))
VELTRA_FORWARD(int16_t, PedirCommLibreRs,
               (uint8_t kmx, uint8_t tamTx, uint8_t tamRx, uint32_t timeout, uint8_t* buffer),
               (kmx, tamTx, tamRx, timeout, buffer))
VELTRA_FORWARD(int16_t, DevolverCommLibre, (int16_t * estado, uint16_t* bitsRx, uint8_t* buffer),
               (estado, bitsRx, buffer))
VELTRA_FORWARD(bool, EscribirByteRegulador,
               (uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint8_t dato),
               (kmx, rs, codigo, bloque, inicio, dato))
VELTRA_FORWARD(bool, LeerByteRegulador,
               (uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint8_t* dato),
               (kmx, rs, codigo, bloque, inicio, dato))
VELTRA_FORWARD(bool, LeerBloqueMemoriaRegulador,
               (uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint16_t tamano, uint8_t* buffer),
               (kmx, rs, codigo, bloque, inicio, tamano, buffer))
VELTRA_FORWARD(bool, EscribirBloqueMemoriaRegulador,
               (uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint16_t tamano, const uint8_t* buffer),
               (kmx, rs, codigo, bloque, inicio, tamano, buffer))
VELTRA_FORWARD(bool, LeerBloqueEpromRegulador,
               (uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint16_t tamano, uint8_t* buffer),
               (kmx, rs, codigo, bloque, inicio, tamano, buffer))
VELTRA_FORWARD(bool, EscribirBloqueEpromRegulador,
               (uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint16_t tamano, const uint8_t* buffer),
               (kmx, rs, codigo, bloque, inicio, tamano, buffer))
VELTRA_FORWARD(void, AnadirLecturaVLN2,
               (uint8_t kmx, uint8_t canal, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                uint16_t tamanio, uint8_t tipo, const char* modem),
               (kmx, canal, codigo, bloque, inicio, tamanio, tipo, modem))
VELTRA_FORWARD(void, LeerMemoriaVLN2,
               (uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                uint16_t tamanio, uint8_t* buffer),
               (kmx, canal, codigo, bloque, inicio, tamanio, buffer))
VELTRA_FORWARD(void, EscribirMemoriaVLN2,
               (uint8_t kmx, uint8_t canal, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                uint16_t tamanio, const uint8_t* buffer),
               (kmx, canal, codigo, bloque, inicio, tamanio, buffer))
VELTRA_FORWARD(void, QuitarVln2, (uint8_t kmx, uint8_t canal, uint16_t codigo),
               (kmx, canal, codigo))
VELTRA_FORWARD(void, MostrarInfoVLN2, (uint8_t kmx, uint8_t canal, uint16_t codigo),
               (kmx, canal, codigo))
VELTRA_FORWARD(bool, CogerEstadoVLN2, (uint8_t kmx, uint8_t codigo), (kmx, codigo))
VELTRA_FORWARD(void, PonerMemoriACeroSifallo, (bool aCero), (aCero))
VELTRA_FORWARD(void, DelayEntreTranmisiones, (int32_t delay), (delay))
