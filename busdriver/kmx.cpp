/*
 * Runs the serial link to one host port and pairs each request with its answer. AbrePuerto binds
 * the device to the RS or the KMX path, which selects both the ControllerLine and the receive
 * callback. A sender resets the shared answer state, sends and blocks on answerCv_; the callback
 * checks the bytes on the receive side and wakes it through Observe and Deliver. answerMutex_
 * guards that state, while the library's lock, held by callers, keeps two exchanges from using it
 * at once.
 */
#include "busdriver/kmx.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "busdriver/checksums.h"
#include "busdriver/messages.h"

namespace veltra::busdriver {

std::string DevicePathForPort(int n) {
  const std::string name = "DRIVERQ5_COM" + std::to_string(n);
  // An empty variable counts as unset. Port 3 looks up DRIVERQ5_COM3 and falls back to /dev/ttyS2,
  // because host ports count from 1 and these devices from 0.
  if (const char* mapped = std::getenv(name.c_str()); mapped != nullptr && *mapped != '\0') {
    return mapped;
  }
  return "/dev/ttyS" + std::to_string(n - 1);
}

namespace {

// One path of a port as a ControllerLine: its read and write calls, and the code its write
// answers on success (RS writes say CommOk, KMX writes say 1; reads say 1 on both).
class PathLine final : public ControllerLine {
 public:
  using ReadCall = uint8_t (TKMX::*)(uint16_t, uint8_t, uint16_t, uint16_t, uint8_t*);
  using WriteCall = uint8_t (TKMX::*)(uint16_t, uint8_t, uint16_t, uint16_t, const uint8_t*);
  PathLine(TKMX& kmx, ReadCall read, WriteCall write, uint8_t writeDone)
      : kmx_(kmx), read_(read), write_(write), writeDone_(writeDone) {}
  bool Leer(uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t tamano,
            uint8_t* buffer) override {
    return (kmx_.*read_)(codigo, bloque, inicio, tamano, buffer) == 1;
  }
  bool Escribir(uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t tamano,
                const uint8_t* buffer) override {
    return (kmx_.*write_)(codigo, bloque, inicio, tamano, buffer) == writeDone_;
  }

 private:
  // Refers back to the TKMX that owns this object. TKMX cannot be copied, so the reference stays
  // good for as long as the line exists.
  TKMX& kmx_;
  const ReadCall read_;
  const WriteCall write_;
  const uint8_t writeDone_;
};

}  // namespace

// linea_ starts on the KMX line, so Linea() has a target even before the first binding. It takes
// its value from kmx_, which therefore has to stay declared ahead of it.
TKMX::TKMX(uint8_t n, const LinkSettings& settings)
    : Puerto("com" + std::to_string(n)),
      number_(n),
      settings_(settings),
      rs_(std::make_unique<PathLine>(*this, &TKMX::LeerMemoriaReguladorViaRS,
                                     &TKMX::EscribirMemoriaReguladorViaRS, CommOk)),
      kmx_(std::make_unique<PathLine>(*this, &TKMX::LeerMemoriaReguladorViaKMX,
                                      &TKMX::EscribirMemoriaReguladorViaKMX, 1)),
      linea_(kmx_.get()) {}

TKMX::~TKMX() {
  CierraPuerto();
}

void TKMX::CierraPuerto() {
  if (!enUso_) return;
  enUso_ = false;
  CommPort->Close();
}

bool TKMX::AbrePuerto() {
  // Only the first binding after a close builds a port object and takes the 500 ms pause. A failed
  // open leaves enUso_ true, so the next attempt reuses the object and skips the pause.
  if (!enUso_) {
    enUso_ = true;
    CommPort = std::make_unique<TThreadComPort>();
    ProcesarMensajes();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ProcesarMensajes();
  }
  CommPort->SetPort(DevicePathForPort(number_));
  CommPort->SetBaud(115200);
  CommPort->SetDataBits(8);
  CommPort->SetParity(ptNONE);
  CommPort->SetReceiveMode(rmCount);
  CommPort->SetRTS(true);
  // Chosen before the open, so Linea() follows the requested path even if the port cannot be
  // opened; an exchange then fails on its IsOpen test.
  linea_ = EsRS ? rs_.get() : kmx_.get();
  if (EsRS) {
    CommPort->SetReceiveCallBack([this](TThreadComPort& s, const std::string& d) {
      Observe(d);
      RecibeDatoViaRS(s, d);
    });
  } else {
    CommPort->SetReceiveCallBack([this](TThreadComPort& s, const std::string& d) {
      Observe(d);
      RecibeDatoViaKMX(s, d);
    });
  }
  CommPort->SetOnError([](TThreadComPort&) {});
  CommPort->SetOnPortClose([](TThreadComPort&) {});
  CommPort->SetOnPortOpen([](TThreadComPort&) {});
  // The host keeps running: this call gets no answer and the next one tries again.
  const auto refuse = [this](const std::string& message) {
    CommPort->Close();
    MostrarMensaje(message);
    ProcesarMensajes();
    return false;
  };
  try {
    CommPort->Open();
  } catch (const EComBusy&) {
    return refuse("DLL AbrirPuerto: Puerto " + Puerto + " ocupado por otro programa");
  } catch (const EComError&) {
    return refuse("DLL AbrirPuerto: Imposible Abrir Puerto " + Puerto);
  }
  return true;
}

void TKMX::DespiertaEspera() {
  {
    // Setting the flag under the mutex keeps a waiter from missing it between testing its
    // condition and going to sleep.
    std::lock_guard lock(answerMutex_);
    wake_ = true;
  }
  answerCv_.notify_all();
}

void TKMX::Deliver(const std::string& data, bool valid) {
  {
    std::lock_guard lock(answerMutex_);
    // A bad answer changes the state but not answer_. A wait that does not end on CrcError sleeps
    // on, and a good delivery before the deadline can still complete it.
    FEstado = valid ? CrcOk : CrcError;
    if (valid) answer_ = data;
  }
  answerCv_.notify_all();
}

void TKMX::Observe(const std::string& data) {
  if (settings_.bSalir) return;
  {
    std::lock_guard lock(answerMutex_);
    // Replaces instead of appending, since data already holds the whole accumulation;
    // IntercambioCrudo compares its size with tamRx.
    accumulated_ = data;
  }
  answerCv_.notify_all();
}

bool TKMX::IntercambioCrudo(const std::string& tx, uint8_t tamRx, std::chrono::milliseconds timeout,
                            std::string& recibido) {
  recibido.clear();
  if (settings_.bSalir || !CommPort || !CommPort->IsOpen()) return false;
  {
    std::lock_guard lock(answerMutex_);
    accumulated_.clear();
    wake_ = settings_.bSalir;
    FEstado = Tx1;
  }
  CommPort->SetMinTamanioRX(tamRx);
  if (!tx.empty()) {
    CommPort->SendData(reinterpret_cast<const uint8_t*>(tx.data()),
                       static_cast<uint8_t>(tx.size()));
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(answerMutex_);
  // Only the exact count ends the wait early: with tamRx = 8, an accumulation of 7 or 9 bytes
  // leaves it waiting until the deadline. A wake-up also ends it, but counts as incomplete.
  const bool exacto =
      answerCv_.wait_until(lock, deadline, [&] { return wake_ || accumulated_.size() == tamRx; });
  const bool completo = exacto && !wake_;
  lock.unlock();
  // A short answer never reaches the callback; what came so far waits in RxBuf.
  recibido = CommPort->RxBuf().substr(0, tamRx);
  return completo;
}

void TKMX::RecibeDatoViaRS(TThreadComPort& /*Sender*/, const std::string& data) {
  if (settings_.bSalir || data.size() < 3) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  Deliver(data, SumaControl(bytes, data.size() - 1) == bytes[data.size() - 1]);
}

void TKMX::RecibeDatoViaKMX(TThreadComPort& /*Sender*/, const std::string& data) {
  // Fewer than 3 bytes cannot hold data plus a two-byte CRC, so they are dropped without touching
  // FEstado. The CRC travels low byte first: 0x1234 must arrive as 0x34, 0x12.
  if (settings_.bSalir || data.size() < 3) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const size_t n = data.size() - 2;
  const uint16_t crc = CrcModbus(bytes, n);
  Deliver(data, bytes[n] == (crc & 0xFF) && bytes[n + 1] == (crc >> 8));
}

bool TKMX::Exchange(const Frame& frame, size_t expectedLength, uint8_t startState,
                    bool endOnCrcError, std::string& answer) {
  if (settings_.bSalir || !CommPort || !CommPort->IsOpen() || frame.size() > 255) return false;
  {
    // The reset has to come before SendData: the answer may arrive on the receive thread before
    // the wait below begins, and a later reset would erase it.
    std::lock_guard lock(answerMutex_);
    answer_.clear();
    wake_ = settings_.bSalir;  // a stop that came just now still ends this wait
    FEstado = startState;
  }
  CommPort->SetMinTamanioRX(static_cast<uint8_t>(expectedLength));
  CommPort->SendData(frame.data(), static_cast<uint8_t>(frame.size()));
  const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
  std::unique_lock lock(answerMutex_);
  answerCv_.wait_until(lock, deadline, [&] {
    const uint8_t e = FEstado;
    return wake_ || e == CrcOk || (endOnCrcError && e == CrcError);
  });
  // A good checksum is not enough; a valid frame of another length is also refused, and the
  // caller's answer is then left unchanged.
  if (wake_ || FEstado != CrcOk || answer_.size() != expectedLength) return false;
  answer = answer_;
  return true;
}

uint8_t TKMX::IncrementaNumTransaccion() {
  // Returns 1..200: after 199 comes 200, then 1. A count that RS reads have carried past 200, such
  // as 230, also drops to 1.
  if (++numTransaccion > 200) numTransaccion = 1;
  return static_cast<uint8_t>(numTransaccion);
}

void TKMX::ReadFailure(uint8_t* buffer, uint16_t tamano) {
  // The count stops at MaxErroresConsecutivos. Failures 1 to 9 in a row leave the caller's buffer
  // as it was; from the tenth on it is filled with 0xFF if bPonerAceroSiFallo is set, until
  // ReadResult sees a success and clears the count.
  if (ErroresConsecutivos < MaxErroresConsecutivos) ++ErroresConsecutivos;
  if (settings_.bPonerAceroSiFallo && ErroresConsecutivos >= MaxErroresConsecutivos) {
    std::fill(buffer, buffer + tamano, uint8_t{0xFF});
  }
}

uint8_t TKMX::ReadResult(bool ok, const uint8_t* data, uint16_t tamano, uint8_t* buffer) {
  if (!ok) {
    ReadFailure(buffer, tamano);
    return 0;
  }
  ErroresConsecutivos = 0;
  std::copy_n(data, tamano, buffer);
  return 1;
}

void TKMX::KmxFailure() {
  // The cap keeps the byte-sized counter from wrapping to 0, which would make a dead KMX look
  // healthy to FalloKMX.
  if (ErrorKMX < 100) ++ErrorKMX;
}

}  // namespace veltra::busdriver
