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

  LinkSettings settings;
  int numTransaccion2 = 1;
  std::atomic<int> TiempoEntreTranmisiones{10};
  std::atomic<bool> bThreadAcabado{false};
  std::deque<TAccesoRegulador> VariablesReguladorW;
  // Units are only ever appended, so the worker may walk it by position.
  std::vector<TDatosZUR> ListaZurs;
  buffDatos BufferTxRxLibre{};
  uint16_t TamBitsBufferTxRxLibre = 0;

 private:
  std::recursive_mutex CritSect;
  std::array<std::unique_ptr<TKMX>, MaxPuertos + 1> ListaKMXS;
  std::unique_ptr<TMiThread> MiThread;
};

// The instance the exports work on; created when the library loads.
Library& TheLibrary();

}  // namespace veltra::busdriver
