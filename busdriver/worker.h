#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace veltra::busdriver {

class Library;

// The background worker: ZUR polls, queued writes and one cached-block refresh per bound port
// on every pass. It blocks while there is nothing to do, so an idle library costs no CPU.
class TMiThread {
 public:
  explicit TMiThread(Library& lib);  // starts the thread; throws when it cannot
  ~TMiThread();
  TMiThread(const TMiThread&) = delete;
  TMiThread& operator=(const TMiThread&) = delete;

  void Avisar();
  void Join();

 private:
  void Execute();
  void Pasada();
  bool HayTrabajo();
  void SondearZurs();
  void VaciarEscrituras();
  void RefrescarBloque(int puerto);
  // Waits the given time or until the library stops.
  void Pausa(std::chrono::milliseconds ms);

  Library& lib_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool aviso_ = false;
  std::thread thread_;
};

}  // namespace veltra::busdriver
