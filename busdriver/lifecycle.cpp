// Load and unload of the shared library.
#include <chrono>
#include <thread>

#include "busdriver/library.h"
#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

Library* g_library = nullptr;

__attribute__((constructor)) void CargarLibreria() {
  g_library = new Library();
  g_library->ArrancarTrabajador();
}

// The worker and every receive thread are joined before the code they run goes away.
__attribute__((destructor)) void DescargarLibreria() {
  g_library->CierraDll();
  ProcesarMensajes();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  delete g_library;
  g_library = nullptr;
}

}  // namespace

Library& TheLibrary() {
  return *g_library;
}

}  // namespace veltra::busdriver
