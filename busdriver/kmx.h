#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "busdriver/controller_line.h"
#include "busdriver/frames.h"
#include "busdriver/requests.h"
#include "busdriver/serial_port.h"

namespace veltra::busdriver {

enum : uint8_t {
  CommOk = 0,
  ErrorEscritura = 1,
  ErrorLectura = 2,
  ErrorCrc = 3,
  ErrorNoContesta = 4,
  ErrorFuncion = 5
};
// States of an exchange (FEstado): set when a request goes out, then by the receive callback.
enum : uint8_t {
  Tx1 = 1,
  Rx1 = 2,
  Tx2 = 3,
  Rx2 = 4,
  Tx3 = 5,
  Rx3 = 6,
  CrcOk = 7,
  CrcError = 8,
  Timeout = 9
};

constexpr int MaxPuertos = 20;
// Host ports are numbered 1..MaxPuertos.
constexpr bool PuertoValido(uint8_t kmx) {
  return kmx >= 1 && kmx <= MaxPuertos;
}
constexpr uint8_t dirKMX = 1;
constexpr int MaxTamanioPaquete = 24;
constexpr int MaxFallosComunicacion = 3;
constexpr int TimeOutComms = 500;
constexpr int MaxErroresConsecutivos = 10;
// Register addresses of the KMX's command and status areas.
constexpr uint16_t kAreaComandos = 0;
constexpr uint16_t kAreaEstado = 100;

using buffDatos = std::array<uint8_t, 256>;

// Library-wide flags the link layer reads.
struct LinkSettings {
  std::atomic<bool> bSalir{false};
  std::atomic<bool> bPonerAceroSiFallo{true};
};

class LibraryLock;

// What the worker refreshes on one port, and which of it goes next.
struct TLecturasPuerto {
  std::vector<TAccesoRegulador> ListaPeticionesR;
  std::vector<TAccesoRegulador> VariablesReguladorR;
  int nBloqueALeer = 0;
  std::string ModemString;
};

// Host port number to device: DRIVERQ5_COM<n> when set, else /dev/ttyS<n-1>.
std::string DevicePathForPort(int n);

// The link to one host port: binding, RS frames, Modbus frames to a KMX, counters.
// Callers hold the library's lock around every operation.
class TKMX {
 public:
  TKMX(uint8_t n, const LinkSettings& settings);
  ~TKMX();
  TKMX(const TKMX&) = delete;
  TKMX& operator=(const TKMX&) = delete;

  // Binds the port to the RS path or the KMX path and opens it.
  bool Enlazar(bool rs) {
    esRS_ = rs;
    return AbrePuerto();
  }
  // The path the port was last bound to.
  ControllerLine& Linea() { return *linea_; }
  bool EsRS() const { return esRS_; }
  void CierraPuerto();
  // Ends a pending wait at once; used when the library shuts down.
  void DespiertaEspera();

  // The two paths' memory calls; each says true when the controller did what was asked.
  bool LeerMemoriaReguladorViaRS(uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                 uint8_t* buffer);
  bool EscribirMemoriaReguladorViaRS(uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                     uint16_t tamano, const uint8_t* buffer);
  bool LeerMemoriaReguladorViaKMX(uint16_t codigo, uint8_t bloque, uint16_t inicio, uint16_t tamano,
                                  uint8_t* buffer);
  bool EscribirMemoriaReguladorViaKMX(uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                      uint16_t tamano, const uint8_t* buffer);

  uint8_t EscribeModBusMultipleRtu(int Esclavo, uint8_t Funcion, uint16_t Direccion, int tamnyo,
                                   const uint8_t* DatosW);
  void LeeModBusRtu(uint8_t Funcion, int Direccion, int tamnyo, int Esclavo, int& exito,
                    int& leidos, buffDatos& DatosAleer);
  int EscribirMemoriaRegulador(uint8_t port, uint16_t codigo, uint16_t inicio, uint16_t tamano,
                               const uint8_t* buffer);
  int LeerMemoriaRegulador(uint16_t codigo, uint16_t inicio, uint16_t tamano, buffDatos& buffer);

  uint8_t IncrementaNumTransaccion();

  // A raw exchange for the host: sends tx (when not empty) and waits until exactly tamRx
  // bytes have accumulated or timeout passes. True with them; false with what came so far.
  bool IntercambioCrudo(const std::string& tx, uint8_t tamRx, std::chrono::milliseconds timeout,
                        std::string& recibido);

  void RecibeDatoViaRS(TThreadComPort& Sender, const std::string& data);
  void RecibeDatoViaKMX(TThreadComPort& Sender, const std::string& data);

  // Open and bound to a path.
  bool EnUso() const { return enUso_; }
  // The refresh lists, only with the library's lock in hand.
  TLecturasPuerto& Lecturas(const LibraryLock&) { return lecturas_; }

  // The last transaction number sent; RS reads count on past 200, the rest wrap to 1.
  int NumTransaccion() const { return numTransaccion_; }
  // KMX exchanges that failed in a row (up to 100), and controller reads that failed in a row
  // (up to MaxErroresConsecutivos, where a failed read may fill its buffer).
  uint8_t ErrorKMX() const { return errorKMX_; }
  uint8_t ErroresConsecutivos() const { return erroresConsecutivos_; }
  // Sets the counters, only with the library's lock in hand.
  void PonerNumTransaccion(const LibraryLock&, int n) { numTransaccion_ = n; }
  void PonerErrorKMX(const LibraryLock&, uint8_t n) { errorKMX_ = n; }
  void PonerErroresConsecutivos(const LibraryLock&, uint8_t n) { erroresConsecutivos_ = n; }

  const std::string Puerto;
  // How long an answer may take, and how long a KMX takes to run a read command before its
  // status area is read; the fuzzer shortens both.
  void PonerTiempos(const LibraryLock&, std::chrono::milliseconds respuesta,
                    std::chrono::milliseconds comandoKmx) {
    answerTimeout_ = respuesta;
    kmxCommandTime_ = comandoKmx;
  }

 private:
  // False when the port could not be opened (the message has been shown).
  bool AbrePuerto();
  // Sends a frame and blocks until the receive thread reports an answer or the time-out
  // passes. True with the answer when it checked out and has exactly expectedLength bytes.
  bool Exchange(const Frame& frame, size_t expectedLength, uint8_t startState, bool endOnCrcError,
                std::string& answer);
  void ReadFailure(uint8_t* buffer, uint16_t tamano);
  // Ends a controller read: the data on success, the failure count (and fill) otherwise.
  bool ReadResult(bool ok, const uint8_t* data, uint16_t tamano, uint8_t* buffer);
  void KmxFailure();
  void Deliver(const std::string& data, bool valid);
  // Every accumulation the port delivers, for the raw exchange.
  void Observe(const std::string& data);

  bool enUso_ = false;
  bool esRS_ = false;
  int numTransaccion_ = 0;
  uint8_t errorKMX_ = 0;
  uint8_t erroresConsecutivos_ = 0;
  std::chrono::milliseconds answerTimeout_{TimeOutComms};
  std::chrono::milliseconds kmxCommandTime_{100};
  std::unique_ptr<TThreadComPort> CommPort;
  TLecturasPuerto lecturas_;
  const uint8_t number_;
  const LinkSettings& settings_;
  const std::unique_ptr<ControllerLine> rs_;
  const std::unique_ptr<ControllerLine> kmx_;
  ControllerLine* linea_;
  std::mutex answerMutex_;
  std::condition_variable answerCv_;
  std::string answer_;
  uint8_t FEstado = 0;  // the exchange's state, under answerMutex_
  std::string accumulated_;
  bool wake_ = false;
};

}  // namespace veltra::busdriver
