/*
 * Runs the background thread that keeps the cached blocks fresh. Execute sleeps until HayTrabajo
 * finds something to do; Pasada then takes the ports in turn, and for each one probes the ZURs,
 * sends the queued writes and refreshes one block. The lists in Library are used under its lock,
 * while mutex_ and cv_ serve for sleeping and waking. Join waits for Execute to see Saliendo(), so
 * the stop has to be flagged before it is called.
 */
#include "busdriver/worker.h"

#include <algorithm>

#include "busdriver/library.h"

namespace veltra::busdriver {
namespace {

constexpr std::chrono::milliseconds kPausaCorta{5};

}  // namespace

TMiThread::TMiThread(Library& lib) : lib_(lib) {
  thread_ = std::thread([this] { Execute(); });
}

TMiThread::~TMiThread() {
  Join();
}

void TMiThread::Join() {
  Avisar();
  if (thread_.joinable()) thread_.join();
}

void TMiThread::Avisar() {
  {
    // Setting the flag under mutex_ means that a notice given between HayTrabajo and the wait is
    // remembered, and the wait returns at once.
    std::lock_guard lock(mutex_);
    aviso_ = true;
  }
  cv_.notify_all();
}

void TMiThread::Pausa(std::chrono::milliseconds ms) {
  std::unique_lock lock(mutex_);
  // A notice does not cut a pause short; only the stop does.
  cv_.wait_for(lock, ms, [this] { return lib_.Saliendo(); });
}

bool TMiThread::HayTrabajo() {
  const auto lock = lib_.Bloquear();
  if (!lib_.VariablesReguladorW.empty()) return true;
  if (std::any_of(lib_.ListaZurs.begin(), lib_.ListaZurs.end(),
                  [](const TDatosZUR& z) { return z.Presente; })) {
    return true;
  }
  for (int k = 1; k <= MaxPuertos; ++k) {
    TKMX& kmx = lib_.Kmx(lock, static_cast<uint8_t>(k));
    if (kmx.EnUso() && !kmx.Lecturas(lock).VariablesReguladorR.empty()) return true;
  }
  return false;
}

void TMiThread::Execute() {
  while (!lib_.Saliendo()) {
    if (!HayTrabajo()) {
      // Nothing registered: sleep until a registration, a queued write or the stop.
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return aviso_ || lib_.Saliendo(); });
      aviso_ = false;
      continue;
    }
    Pasada();
    Pausa(std::chrono::milliseconds(std::max(0, lib_.TiempoEntreTranmisiones.load())));
  }
  lib_.bThreadAcabado = true;
}

void TMiThread::Pasada() {
  for (int k = 1; k <= MaxPuertos && !lib_.Saliendo(); ++k) {
    SondearZurs();
    VaciarEscrituras();
    RefrescarBloque(k);
  }
}

void TMiThread::SondearZurs() {
  for (size_t i = 0; !lib_.Saliendo(); ++i) {
    {
      // The lock is taken afresh for each entry and the index tested again, since the list can
      // change during the pause.
      const auto lock = lib_.Bloquear();
      if (i >= lib_.ListaZurs.size()) return;
      if (!lib_.ListaZurs[i].Presente) continue;
      HazZur(lib_, lib_.ListaZurs[i]);
    }
    Pausa(kPausaCorta);
  }
}

void TMiThread::VaciarEscrituras() {
  const auto lock = lib_.Bloquear();
  while (!lib_.VariablesReguladorW.empty() && !lib_.Saliendo()) {
    const TAccesoRegulador w = lib_.VariablesReguladorW.front();
    lib_.VariablesReguladorW.pop_front();
    if (w.Puerto < 1 || w.Puerto > MaxPuertos) continue;
    TKMX& k = lib_.Kmx(lock, w.Puerto);
    // The result is not reported: a failed write is simply gone.
    k.Linea().Escribir(w.Codigo, w.Bloque, w.Inicio, w.Tamanio, w.Valor.data());
  }
}

void TMiThread::RefrescarBloque(int puerto) {
  const auto lock = lib_.Bloquear();
  TKMX& k = lib_.Kmx(lock, static_cast<uint8_t>(puerto));
  TLecturasPuerto& l = k.Lecturas(lock);
  if (!k.EnUso() || l.VariablesReguladorR.empty()) return;
  const int n = static_cast<int>(l.VariablesReguladorR.size());
  // nBloqueALeer counts from 1 and restarts there when it lies outside a list that has changed
  // size. With 3 blocks it runs 1, 2, 3, 1, one step per pass.
  if (l.nBloqueALeer < 1 || l.nBloqueALeer > n) l.nBloqueALeer = 1;
  TAccesoRegulador& b = l.VariablesReguladorR[l.nBloqueALeer - 1];
  // EstadoVLN counts failed reads in a row up to MaxFallosComunicacion, and one good read sets it
  // back to 0.
  if (k.Linea().Leer(b.Codigo, b.Bloque, b.Inicio, b.Tamanio, b.Valor.data())) {
    b.EstadoVLN = 0;
  } else if (b.EstadoVLN < MaxFallosComunicacion) {
    ++b.EstadoVLN;
  }
  if (++l.nBloqueALeer > n) l.nBloqueALeer = 1;
  Pausa(kPausaCorta);
}

}  // namespace veltra::busdriver
