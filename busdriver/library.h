#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "busdriver/kmx.h"
#include "busdriver/requests.h"
#include "busdriver/zur.h"

namespace veltra::busdriver {

class TMiThread;
class Library;

// Proof that the library's lock is held: the ports are reached only with one in hand.
class LibraryLock {
 public:
  LibraryLock(LibraryLock&&) = default;

 private:
  friend class Library;
  explicit LibraryLock(std::recursive_mutex& m) : lock_(m) {}
  std::unique_lock<std::recursive_mutex> lock_;
};

// What a lent line's last exchange brought back: its bytes and the bits the KMX counted.
struct TRespuestaLibre {
  buffDatos Buffer{};
  uint16_t TamBits = 0;
};

// Everything the library owns while it is loaded.
class Library {
 public:
  static constexpr const char* CteVersionDll = "1.39";

  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Starts the worker; false (after the message) when it cannot be created.
  bool ArrancarTrabajador();
  // Asks the library to stop: from now on every export returns at once.
  void CierraDll();
  bool Saliendo() const { return settings.bSalir; }
  // Tells an idle worker that there may be work now.
  void AvisarTrabajador();

  // The library's one lock: every exchange on every port and all shared state.
  [[nodiscard]] LibraryLock Bloquear() { return LibraryLock(CritSect); }
  // Port 1..MaxPuertos; the caller has checked the range.
  TKMX& Kmx(const LibraryLock&, uint8_t n) { return *ListaKMXS[n]; }
  // Writes queued for the worker, oldest first.
  std::deque<TAccesoRegulador>& Escrituras(const LibraryLock&) { return VariablesReguladorW; }
  // The registered units; they are only ever appended, so the worker may walk them by position.
  std::vector<TDatosZUR>& Zurs(const LibraryLock&) { return ListaZurs; }

  LinkSettings settings;
  std::atomic<int> TiempoEntreTranmisiones{10};
  std::atomic<bool> bThreadAcabado{false};

  // The transaction number of the KMX's own EEPROM commands, 1..200.
  uint8_t SiguienteTransaccion(const LibraryLock&) {
    if (++numTransaccion2 > 200) numTransaccion2 = 1;
    return static_cast<uint8_t>(numTransaccion2);
  }
  // The last answer of a lent line, kept for DevolverCommLibre.
  TRespuestaLibre& RespuestaLibre(const LibraryLock&) { return respuestaLibre_; }

 private:
  std::recursive_mutex CritSect;
  std::array<std::unique_ptr<TKMX>, MaxPuertos + 1> ListaKMXS;
  std::deque<TAccesoRegulador> VariablesReguladorW;
  std::vector<TDatosZUR> ListaZurs;
  int numTransaccion2 = 1;
  TRespuestaLibre respuestaLibre_;
  std::unique_ptr<TMiThread> MiThread;
};

// The instance the exports work on; created when the library loads.
Library& TheLibrary();

}  // namespace veltra::busdriver
