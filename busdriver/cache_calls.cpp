/*
 * Serves the cached side of the VLN2 calls: reads are registered as ranges, merged into blocks and
 * later answered from the blocks' stored bytes, while writes join a queue. Registering and writing
 * end by waking the worker. Each call gives up at once when the library is exiting, and the shared
 * lists are touched only under the library's lock, whose guard object is passed to the accessors.
 */
#include "busdriver/cache_calls.h"

#include <algorithm>

#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

// The port checks of the VLN2 calls: port 0 and ports above 20, each with its text.
bool PuertoVln2(uint8_t kmx, const char* mayorQueCero, const char* menorQue) {
  if (kmx == 0) {
    MostrarMensaje(mayorQueCero);
    return false;
  }
  if (kmx > MaxPuertos) {
    MostrarMensaje(menorQue + std::to_string(MaxPuertos));
    return false;
  }
  return true;
}

std::string TamanioMaximo(const char* prefijo) {
  return prefijo + std::string("Tamaño máximo de paquete ") + std::to_string(MaxTamanioPaquete);
}

}  // namespace

void AnadirLecturaVLN2(Library& lib, uint8_t kmx, uint16_t codigo, uint8_t bloque, uint16_t inicio,
                       uint16_t Tamanio, uint8_t TipoComunicacion, const std::string& cadenaModem) {
  if (lib.Saliendo()) return;
  if (Tamanio > MaxTamanioPaquete) {
    MostrarMensaje(TamanioMaximo("DLL Error AnadirLecturaVLN2: "));
    return;
  }
  if (!PuertoVln2(kmx, "DLL Error AnadirLecturaVLN2: Puerto ha de ser > 0",
                  "DLL Error AnadirLecturaVLN2: Puerto ha de ser < ")) {
    return;
  }
  {
    const auto lock = lib.Bloquear();
    TKMX& k = lib.Kmx(lock, kmx);
    TAccesoRegulador p;
    p.Puerto = kmx;
    p.Codigo = codigo;
    p.Bloque = bloque;
    p.Inicio = inicio;
    p.Tamanio = Tamanio;
    TLecturasPuerto& l = k.Lecturas(lock);
    // The merged blocks are rebuilt from the whole request list, so the two lists must change
    // together under one lock.
    InsertarPeticion(l.ListaPeticionesR, p);
    l.VariablesReguladorR = FusionarPeticiones(l.ListaPeticionesR);
    l.nBloqueALeer = 1;
    l.ModemString = cadenaModem;
    k.Enlazar(TipoComunicacion == 1);
  }
  // Called after the inner scope has released the lock, so the woken worker need not wait for this
  // thread.
  lib.AvisarTrabajador();
}

void LeerMemoriaVLN2(Library& lib, uint8_t kmx, uint16_t codigo, uint16_t bloque, uint16_t inicio,
                     uint16_t Tamanio, uint8_t* buffer) {
  if (lib.Saliendo()) return;
  if (!PuertoVln2(kmx, "DLL LeerMemoriaVLN2 Puerto ha de ser > 0",
                  "DLL LeerMemoriaVLN2 Puerto ha de ser < ")) {
    return;
  }
  const auto lock = lib.Bloquear();
  // One block must hold the whole range: a block at 32 of 4 bytes serves 2 bytes at 34 but not 3.
  // Without a match the buffer stays as the caller left it and nothing is reported.
  for (const TAccesoRegulador& b : lib.Kmx(lock, kmx).Lecturas(lock).VariablesReguladorR) {
    if (b.Codigo == codigo && b.Bloque == bloque && b.Inicio <= inicio &&
        inicio + Tamanio <= b.Inicio + b.Tamanio) {
      std::copy_n(b.Valor.begin() + (inicio - b.Inicio), Tamanio, buffer);
      return;
    }
  }
}

void EscribirMemoriaVLN2(Library& lib, uint8_t kmx, uint16_t codigo, uint16_t bloque,
                         uint16_t inicio, uint16_t Tamanio, const uint8_t* buffer) {
  if (lib.Saliendo()) return;
  if (!PuertoVln2(kmx, "DLL EscribirMemoriaVLN2 Puerto ha de ser > 0",
                  "DLL EscribirMemoriaVLN2 Puerto ha de ser < ")) {
    return;
  }
  // One controller request carries at most 24 bytes; a longer write could never be sent.
  if (Tamanio > MaxTamanioPaquete) {
    MostrarMensaje(TamanioMaximo("DLL EscribirMemoriaVLN2: "));
    return;
  }
  TAccesoRegulador w;
  w.Puerto = kmx;
  w.Codigo = codigo;
  w.Bloque = static_cast<uint8_t>(bloque & 0xFF);
  w.Inicio = inicio;
  w.Tamanio = Tamanio;
  // The bytes are copied here, so the caller may reuse its buffer as soon as the call returns.
  std::copy_n(buffer, Tamanio, w.Valor.begin());
  {
    const auto lock = lib.Bloquear();
    lib.VariablesReguladorW.push_back(w);
  }
  lib.AvisarTrabajador();
}

void QuitarVln2(Library& lib, uint8_t kmx) {
  if (lib.Saliendo()) return;
  if (!PuertoVln2(kmx, "DLL QuitarVln2 Puerto ha de ser > 0", "DLL QuitarVln2 ha de ser < ")) {
    return;
  }
  const auto lock = lib.Bloquear();
  // Both go: merged blocks left alone would still answer reads, and requests left alone would
  // bring them back at the next AnadirLecturaVLN2.
  lib.Kmx(lock, kmx).Lecturas(lock).ListaPeticionesR.clear();
  lib.Kmx(lock, kmx).Lecturas(lock).VariablesReguladorR.clear();
}

bool CogerEstadoVLN2(Library& lib, uint8_t kmx, uint16_t codigo) {
  if (lib.Saliendo() || kmx < 1 || kmx > MaxPuertos) return false;
  const auto lock = lib.Bloquear();
  for (const TAccesoRegulador& b : lib.Kmx(lock, kmx).Lecturas(lock).VariablesReguladorR) {
    // The first block with this code decides. False also stands for an unknown code, a bad port or
    // a library that is exiting.
    if (b.Codigo == codigo) return b.EstadoVLN < MaxFallosComunicacion;
  }
  return false;
}

}  // namespace veltra::busdriver
