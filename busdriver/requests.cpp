/*
 * Keeps read requests sorted and merges neighbours, so that one block read can serve several of
 * them. InsertarPeticion places a request by its Clave, and FusionarPeticiones relies on that
 * order, because it compares a request with the last block built and nothing earlier.
 */
#include "busdriver/requests.h"

#include <algorithm>
#include <tuple>

#include "busdriver/kmx.h"

namespace veltra::busdriver {
namespace {

auto Clave(const TAccesoRegulador& p) {
  return std::tuple(p.Codigo, p.Bloque, p.Inicio);
}

}  // namespace

void InsertarPeticion(std::vector<TAccesoRegulador>& lista, const TAccesoRegulador& peticion) {
  const auto at = std::upper_bound(
      lista.begin(), lista.end(), peticion,
      [](const TAccesoRegulador& a, const TAccesoRegulador& b) { return Clave(a) < Clave(b); });
  lista.insert(at, peticion);
}

std::vector<TAccesoRegulador> FusionarPeticiones(const std::vector<TAccesoRegulador>& peticiones) {
  std::vector<TAccesoRegulador> bloques;
  const TAccesoRegulador* anterior = nullptr;
  for (const TAccesoRegulador& p : peticiones) {
    TAccesoRegulador* s = bloques.empty() ? nullptr : &bloques.back();
    const int finP = p.Inicio + p.Tamanio;
    // With a limit of 24, requests 0+10 and 10+10 become one block 0+20; a third, 15+10, would end
    // at 25 and so starts a new block at 15. The int arithmetic keeps ends above 65535 from
    // wrapping.
    const bool une = s != nullptr && anterior != nullptr && p.Codigo == anterior->Codigo &&
                     p.Bloque == anterior->Bloque && s->Inicio <= p.Inicio &&
                     p.Inicio <= s->Inicio + s->Tamanio && finP - s->Inicio <= MaxTamanioPaquete;
    if (une) {
      // The max keeps the block's end when p lies wholly inside it.
      s->Tamanio = static_cast<uint16_t>(std::max(finP, s->Inicio + s->Tamanio) - s->Inicio);
    } else {
      TAccesoRegulador b;
      b.Puerto = p.Puerto;
      b.Codigo = p.Codigo;
      b.Bloque = p.Bloque;
      b.Inicio = p.Inicio;
      b.Tamanio = p.Tamanio;
      bloques.push_back(b);
    }
    anterior = &p;
  }
  return bloques;
}

}  // namespace veltra::busdriver
