/*
 * Registers ZUR units and exchanges their values and flags with the records the worker polls. Each
 * call gives up at once when the library is stopping; otherwise it takes the lock, finds the
 * record by port and code with Buscar and reads or changes it there. Outputs set here go out with
 * the next request built for the unit, and the inputs read here are those last decoded.
 */
#include "busdriver/zur_calls.h"

#include <algorithm>
#include <string>

#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

constexpr uint8_t kMaxTipo = SLT;

// Linear search. The caller must hold the lock and be done with the pointer before releasing it,
// since it points into the shared list.
TDatosZUR* Buscar(Library& lib, uint8_t Puerto, uint8_t Codigo) {
  for (TDatosZUR& z : lib.ListaZurs) {
    if (z.Puerto == Puerto && z.Codigo == Codigo) return &z;
  }
  return nullptr;
}

// Stores an output value within its board's range; input points keep their decoded values.
void PonerSalida(TDatosZUR& z, int punto, uint16_t valor) {
  const TPlacas t = TipoPunto(z, punto);
  if (EsEntrada(t)) return;
  if (t == SL) valor = std::min<uint16_t>(valor, 1);
  if (t == SA) valor = std::min<uint16_t>(valor, 255);
  z.Valores[static_cast<size_t>(punto - 1)] = valor;
}

}  // namespace

int16_t AnadirZUR(Library& lib, uint8_t Puerto, uint8_t Codigo,
                  const std::array<uint8_t, 4>& placas) {
  if (lib.Saliendo()) return 0;
  if (Puerto == 0) {
    MostrarMensaje("DLL AnadirZUR: Puerto ha de ser > 0");
    return 0;
  }
  if (Puerto > MaxPuertos) {
    MostrarMensaje("DLL AnadirZUR: Puerto ha de ser < " + std::to_string(MaxPuertos));
    return 0;
  }
  TDatosZUR nuevo;
  nuevo.Puerto = Puerto;
  nuevo.Codigo = Codigo;
  for (size_t s = 0; s < 4; ++s) {
    // Types travel in 3 bits: an unchecked 9 would be sent as 1, which is SL, so anything above 7
    // becomes Nada.
    nuevo.Tipos[s] = placas[s] > kMaxTipo ? Nada : static_cast<TPlacas>(placas[s]);
  }
  {
    const auto lock = lib.Bloquear();
    // Registering the same port and code again replaces the whole record: values, flags and
    // counters start over and no duplicate appears.
    if (TDatosZUR* z = Buscar(lib, Puerto, Codigo)) {
      *z = nuevo;
    } else {
      lib.ListaZurs.push_back(nuevo);
    }
  }
  // The lock is released first, so the woken worker does not have to wait for this call.
  lib.AvisarTrabajador();
  return 0;
}

void PonerValorZUR(Library& lib, uint8_t Puerto, uint8_t Codigo, int32_t punto, uint16_t valor) {
  if (lib.Saliendo()) return;
  if (punto < 1 || punto > 8) {
    MostrarMensaje("DLL PonerValorZUR: Punto ha de estar entre 1 y 8");
    return;
  }
  const auto lock = lib.Bloquear();
  if (TDatosZUR* z = Buscar(lib, Puerto, Codigo)) PonerSalida(*z, punto, valor);
}

void PonerValoresZURS(Library& lib, uint8_t Puerto, uint8_t Codigo,
                      const std::array<uint16_t, 8>& valores) {
  if (lib.Saliendo()) return;
  const auto lock = lib.Bloquear();
  TDatosZUR* z = Buscar(lib, Puerto, Codigo);
  if (z == nullptr) return;
  for (int p = 1; p <= 8; ++p) PonerSalida(*z, p, valores[static_cast<size_t>(p - 1)]);
}

bool CogerValoresZURS(Library& lib, uint8_t Puerto, uint8_t Codigo,
                      std::array<uint16_t, 8>& valores) {
  if (lib.Saliendo()) return false;
  const auto lock = lib.Bloquear();
  const TDatosZUR* z = Buscar(lib, Puerto, Codigo);
  if (z == nullptr) return false;
  valores = z->Valores;
  return true;
}

void PonerEstadoZur(Library& lib, uint8_t Puerto, uint8_t Codigo, bool Presente, bool EnteradoReset,
                    bool InhibirSalidas) {
  if (lib.Saliendo()) return;
  {
    const auto lock = lib.Bloquear();
    TDatosZUR* z = Buscar(lib, Puerto, Codigo);
    if (z == nullptr) return;
    z->Presente = Presente;
    z->EnteradoReset = EnteradoReset;
    z->InhibirSalidas = InhibirSalidas;
  }
  lib.AvisarTrabajador();
}

int16_t CogerEstadoZur(Library& lib, uint8_t Puerto, uint8_t Codigo) {
  if (lib.Saliendo()) return 0;
  const auto lock = lib.Bloquear();
  const TDatosZUR* z = Buscar(lib, Puerto, Codigo);
  // 0 also stands for an unregistered unit; a freshly registered one gives 3, ltPresente plus
  // ltCambio.
  return z == nullptr ? 0 : EstadoZur(*z);
}

}  // namespace veltra::busdriver
