#include "busdriver/library.h"

#include "busdriver/messages.h"
#include "busdriver/worker.h"

namespace veltra::busdriver {

Library::Library() {
  for (int n = 1; n <= MaxPuertos; ++n) {
    ListaKMXS[n] = std::make_unique<TKMX>(static_cast<uint8_t>(n), settings);
  }
}

Library::~Library() {
  CierraDll();
  // The worker ends before anything it uses goes away.
  if (MiThread) MiThread->Join();
  std::lock_guard lock(CritSect);
  for (auto& kmx : ListaKMXS) kmx.reset();
}

bool Library::ArrancarTrabajador() {
  try {
    MiThread = std::make_unique<TMiThread>(*this);
    return true;
  } catch (...) {
    MiThread.reset();
    MostrarMensaje("DLL ERROR creando el thread principal");
    return false;
  }
}

void Library::AvisarTrabajador() {
  if (MiThread) MiThread->Avisar();
}

void Library::CierraDll() {
  if (settings.bSalir.exchange(true)) return;
  AvisarTrabajador();
  // A call waiting for an answer gives up now instead of at its time-out.
  for (int n = 1; n <= MaxPuertos; ++n) ListaKMXS[n]->DespiertaEspera();
  std::lock_guard lock(CritSect);
  for (int n = 1; n <= MaxPuertos; ++n) ListaKMXS[n]->CierraPuerto();
}

}  // namespace veltra::busdriver
