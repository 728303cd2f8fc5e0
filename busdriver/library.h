#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "busdriver/kmx.h"

namespace veltra::busdriver {

// Everything the library owns while it is loaded.
class Library {
 public:
  static constexpr const char* CteVersionDll = "1.39";

  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Asks the library to stop: from now on every export returns at once.
  void CierraDll();
  bool Saliendo() const { return settings.bSalir; }

  // Port 1..MaxPuertos; the caller has checked the range.
  TKMX& Kmx(uint8_t n) { return *ListaKMXS[n]; }

  // The library's one lock: every exchange on every port and all shared state.
  std::recursive_mutex CritSect;
  LinkSettings settings;
  int numTransaccion2 = 1;

 private:
  std::array<std::unique_ptr<TKMX>, MaxPuertos + 1> ListaKMXS;
};

// The instance the exports work on; created when the library loads.
Library& TheLibrary();

}  // namespace veltra::busdriver
