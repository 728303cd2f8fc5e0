/*
 * Routes messages, the diagnostics window and event pumping to an optional Qt module found at run
 * time. Each public function gets the entry points from FindQtSink and calls them after the lookup
 * lock is released, so an open modal box does not block other threads' lookups. When the module
 * cannot show a message, the text goes to standard error.
 */
#include "busdriver/messages.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace veltra::busdriver {
namespace {

// The Qt side lives in a small module beside the library, loaded only into a process that
// already has Qt Widgets, so the library itself never depends on Qt.
struct QtSink {
  bool (*mostrar)(const char*) = nullptr;
  void (*procesar)() = nullptr;
  bool (*mostrarInfo)(const InfoVentana*, FuenteInfo*) = nullptr;
};

// dladdr on this function gives the path of the binary that holds it: "/opt/a/x.so" becomes
// "/opt/a/libDriverQ5Qt.so". Without a slash the bare name is left to dlopen's usual search.
std::string ModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
         "libDriverQ5Qt.so";
}

QtSink FindQtSink() {
  static std::mutex mutex;
  static QtSink sink;
  std::lock_guard lock(mutex);
  if (sink.mostrar != nullptr) return sink;
  // RTLD_NOLOAD finds Qt Widgets only if the process already has it. A miss is not cached, so a
  // host that loads Qt later is picked up by a later call.
  if (dlopen("libQt6Widgets.so.6", RTLD_LAZY | RTLD_NOLOAD) == nullptr) return sink;
  void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return sink;
  sink.mostrar = reinterpret_cast<bool (*)(const char*)>(dlsym(module, "DriverQ5QtMostrar"));
  sink.procesar = reinterpret_cast<void (*)()>(dlsym(module, "DriverQ5QtProcesar"));
  sink.mostrarInfo = reinterpret_cast<bool (*)(const InfoVentana*, FuenteInfo*)>(
      dlsym(module, "DriverQ5QtMostrarInfo"));
  return sink;
}

}  // namespace

void MostrarMensaje(const std::string& text) {
  const QtSink sink = FindQtSink();
  if (sink.mostrar != nullptr && sink.mostrar(text.c_str())) return;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

bool MostrarVentanaInfo(const InfoVentana& info, FuenteInfo& fuente) {
  const QtSink sink = FindQtSink();
  return sink.mostrarInfo != nullptr && sink.mostrarInfo(&info, &fuente);
}

void ProcesarMensajes() {
  const QtSink sink = FindQtSink();
  if (sink.procesar != nullptr) sink.procesar();
}

}  // namespace veltra::busdriver
