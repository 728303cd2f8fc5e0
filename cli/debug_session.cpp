/*
 * Gives the debugger commands their controller access, a console panel and a way to compile a
 * source. AnadirLecturaVLN2 registers ranges, Refrescar reads the merged blocks from the
 * controller, and LeerMemoriaVLN2 then serves from those bytes without touching the line.
 * DirectCalls counts writes that failed in fallos, for the command to look at. DebugSession::Open
 * has to succeed before Encontrar, because it creates the communications state and fills in the
 * code that Encontrar searches for.
 */
#include "cli/debug_session.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "busdriver/driverq5.h"
#include "cli/compile_command.h"
#include "cli/console_text.h"
#include "link/bus_calls.h"
#include "link/controller_link.h"
#include "util/atomic_write.h"
#include "util/text_encoding.h"

namespace veltra::cli {

namespace {

// The largest block the library merges requests into, and one controller request carries.
constexpr uint16_t kMaxBloque = 24;

}  // namespace

// Rebuilds bloques_ from all of peticiones_, so the blocks do not depend on the order of
// registration. The new blocks carry no bytes and count as unread: after a registration even the
// older ranges need another Refrescar.
void DirectCalls::AnadirLecturaVLN2(uint8_t kmx, uint8_t, uint16_t codigo, uint8_t bloque,
                                    uint16_t inicio, uint16_t tamanio, uint8_t, const char*) {
  if (tamanio == 0 || tamanio > kMaxBloque) return;
  peticiones_.push_back({kmx, codigo, bloque, inicio, tamanio, {}, false});
  // With the requests of one block side by side and rising by start, it is enough to compare each
  // one with the last merged block.
  std::sort(peticiones_.begin(), peticiones_.end(), [](const Bloque& a, const Bloque& b) {
    return std::tie(a.kmx, a.codigo, a.bloque, a.inicio) <
           std::tie(b.kmx, b.codigo, b.bloque, b.inicio);
  });
  bloques_.clear();
  for (const Bloque& p : peticiones_) {
    Bloque* s = bloques_.empty() ? nullptr : &bloques_.back();
    // Requests at 0 and at 8, ten bytes each, become one block of 18. A further one at 18 with 8
    // bytes touches it but would make 26, over the 24 allowed, so it opens a new block.
    if (s != nullptr && s->kmx == p.kmx && s->codigo == p.codigo && s->bloque == p.bloque &&
        p.inicio <= s->inicio + s->tamanio && p.inicio + p.tamanio - s->inicio <= kMaxBloque) {
      // The max keeps a request that lies inside the block from shortening it: 4 to 8 within 0 to
      // 20 leaves 20.
      s->tamanio =
          static_cast<uint16_t>(std::max(p.inicio + p.tamanio, s->inicio + s->tamanio) - s->inicio);
    } else {
      bloques_.push_back(p);
    }
  }
}

// Matches by port alone, whatever the code. Both lists are cleaned, since the next registration
// would bring the blocks back from the requests left behind.
void DirectCalls::QuitarVln2(uint8_t kmx, uint8_t, uint16_t) {
  const auto delPuerto = [kmx](const Bloque& b) { return b.kmx == kmx; };
  std::erase_if(peticiones_, delPuerto);
  std::erase_if(bloques_, delPuerto);
}

// The range has to fit whole in one block, which holds for each registered request. The pointer
// goes stale when a range is added or removed.
const DirectCalls::Bloque* DirectCalls::Cubre(uint8_t kmx, uint16_t codigo, uint16_t bloque,
                                              uint16_t inicio, uint16_t tamanio) const {
  for (const Bloque& b : bloques_) {
    if (b.kmx == kmx && b.codigo == codigo && b.bloque == bloque && b.inicio <= inicio &&
        inicio + tamanio <= b.inicio + b.tamanio) {
      return &b;
    }
  }
  return nullptr;
}

void DirectCalls::LeerMemoriaVLN2(uint8_t kmx, uint8_t, uint16_t codigo, uint16_t bloque,
                                  uint16_t inicio, uint16_t tamanio, uint8_t* buffer) {
  const Bloque* b = Cubre(kmx, codigo, bloque, inicio, tamanio);
  // No Refrescar since the last registration, or no covering block, leaves the caller's buffer
  // untouched. After a failed read the caller gets zeros, and RangeRead tells them from real ones.
  if (b == nullptr || b->datos.size() < b->tamanio) return;
  std::copy_n(b->datos.begin() + (inicio - b->inicio), tamanio, buffer);
}

bool DirectCalls::RangeRead(uint8_t kmx, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                            uint16_t tamanio) {
  const Bloque* b = Cubre(kmx, codigo, bloque, inicio, tamanio);
  return b != nullptr && b->leido;
}

bool DirectCalls::Leer(uint8_t kmx, uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t n,
                       uint8_t* buffer) {
  return ::LeerBloqueMemoriaRegulador(kmx, rs_, codigo, bloque, inicio, n, buffer);
}

void DirectCalls::Refrescar() {
  for (Bloque& b : bloques_) {
    std::vector<uint8_t> datos(b.tamanio);
    b.leido = Leer(b.kmx, b.codigo, b.bloque, b.inicio, b.tamanio, datos.data());
    // A failed read keeps no bytes: nothing is shown as if it had been read.
    b.datos = b.leido ? std::move(datos) : std::vector<uint8_t>(b.tamanio, 0);
  }
}

// Nothing is returned to the caller, so a failed write shows only in fallos.
void DirectCalls::EscribirMemoriaVLN2(uint8_t kmx, uint8_t, uint16_t codigo, uint16_t bloque,
                                      uint16_t inicio, uint16_t tamanio, const uint8_t* buffer) {
  if (!::EscribirBloqueMemoriaRegulador(kmx, rs_, codigo, static_cast<uint8_t>(bloque), inicio,
                                        tamanio, buffer)) {
    ++fallos;
  }
}

bool DirectCalls::EscribirByteRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                        uint16_t inicio, uint8_t dato) {
  // The leading :: picks the library's function; without it the method would call itself.
  const bool ok = ::EscribirByteRegulador(kmx, rs, codigo, bloque, inicio, dato);
  if (!ok) ++fallos;
  return ok;
}

bool DirectCalls::LeerBloqueEpromRegulador(uint8_t kmx, bool rs, uint16_t codigo, uint8_t bloque,
                                           uint16_t inicio, uint16_t tamano, uint8_t* buffer) {
  // Noted before the read, so a row that does not answer still counts as tried.
  ultimaDireccionEeprom = inicio;
  return ::LeerBloqueEpromRegulador(kmx, rs, codigo, bloque, inicio, tamano, buffer);
}

void ConsoleDebugUi::showMessage(std::string_view text) {
  err_ << TextoConsola(text) << '\n';
}

void ConsoleDebugUi::wait(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

// Hands out each scheduled delay once; the next call gives nullopt until scheduleTick runs again.
std::optional<std::chrono::milliseconds> ConsoleDebugUi::takeTick() {
  std::optional<std::chrono::milliseconds> tick = tick_;
  tick_.reset();
  return tick;
}

// The options are kept by reference and must outlive the session.
DebugSession::DebugSession(const LinkOptions& o, Console& c)
    : options(o), console(o, c, ProgresoVisible::Ninguno), ui(c.err), calls(o.rs()) {}

bool DebugSession::Open(int& exitCode) {
  if (!console.Open(exitCode)) return false;
  const link::Comunicaciones& com = console.com();
  estado.PuertoDepurador = com.numeroPuerto();
  estado.CodigoDepurador = options.codigo();
  estado.rs = com.esRS();
  estado.botonesVisibles = true;
  return true;
}

bool DebugSession::Encontrar(Console& out) {
  link::Comunicaciones& com = console.com();
  // Both ends of the search are the same code, so looking at the front of the list is enough.
  com.ZurInicial = com.ZurFinal = std::to_string(estado.CodigoDepurador);
  link::ControllerLink engine(com, link::DriverQ5(), console.ui());
  engine.Scan();
  if (com.ListaCodigos.empty()) return false;  // "No se ha detectado regulador" is out
  if (com.ListaCodigos.front().modoBios) {
    out.err << "El regulador " << estado.CodigoDepurador
            << " está en su cargador (modo BIOS): no ejecuta ningún programa hasta que una "
               "transferencia acabe\n";
    return false;
  }
  return true;
}

std::optional<std::vector<compiler::TCodigoFinal>> compileFinalList(
    const std::string& source, const std::optional<std::string>& project,
    const std::optional<std::string>& settings, std::ostream& err) {
  // The "Compilador" pane is shown only when it tells why the compile failed.
  std::ostringstream pane;
  auto imagen = std::make_unique<compiler::ImagenPrograma>();
  std::vector<compiler::TCodigoFinal> lista;
  const int result = compileSource(
      {source, project, settings}, *imagen, pane, err,
      [&](const compiler::Compiler& compiler) { lista = compiler.resultado().ListaFinal; });
  if (result != 0) {
    err << pane.str();
    return std::nullopt;
  }
  return lista;
}

// Line n of the source is at index n - 1, as empty lines are kept. A line end at the end of the
// file adds no extra line.
std::vector<std::string> sourceLines(const std::string& source) {
  std::vector<std::string> lines;
  std::istringstream in(util::decodeFileText(util::readWholeFile(source).value_or("")));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace veltra::cli
