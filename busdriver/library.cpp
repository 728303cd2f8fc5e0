#include "busdriver/library.h"

namespace veltra::busdriver {

Library::Library() {
  for (int n = 1; n <= MaxPuertos; ++n) {
    ListaKMXS[n] = std::make_unique<TKMX>(static_cast<uint8_t>(n), settings);
  }
}

Library::~Library() {
  CierraDll();
  std::lock_guard lock(CritSect);
  for (auto& kmx : ListaKMXS) kmx.reset();
}

void Library::CierraDll() {
  if (settings.bSalir.exchange(true)) return;
  // A call waiting for an answer gives up now instead of at its time-out.
  for (int n = 1; n <= MaxPuertos; ++n) ListaKMXS[n]->DespiertaEspera();
  // With no worker yet to free the ports, stopping closes them here, after the call
  // under way has let go of the lock.
  std::lock_guard lock(CritSect);
  for (int n = 1; n <= MaxPuertos; ++n) ListaKMXS[n]->CierraPuerto();
}

}  // namespace veltra::busdriver
