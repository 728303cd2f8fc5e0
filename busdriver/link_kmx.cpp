// The KMX path: Modbus-RTU frames to the interface's command and status areas.
#include <algorithm>
#include <chrono>
#include <thread>

#include "busdriver/kmx.h"
#include "busdriver/messages.h"

namespace veltra::busdriver {
namespace {

constexpr uint8_t kFuncionEscritura = 0x65;
constexpr uint8_t kFuncionLectura = 0x64;
// Slave, function, address, count, byte count, then data and the CRC.
constexpr int kMaxModbusData = 255 - 9;
// Slave, function, byte count and the CRC around the data of an answer.
constexpr int kMaxModbusRead = 255 - 5;

}  // namespace

// Returns CommOk only if a valid acknowledgement of exactly 8 bytes arrives in time. The 246-byte
// data limit keeps the frame, with its 9 bytes of framing, at 255, the most that Exchange sends. A
// damaged answer does not cut the wait short.
uint8_t TKMX::EscribeModBusMultipleRtu(int Esclavo, uint8_t Funcion, uint16_t Direccion, int tamnyo,
                                       const uint8_t* DatosW) {
  if (tamnyo < 0 || tamnyo > kMaxModbusData) {
    MostrarMensaje("DLL EscribeModBusMultipleRtu: tamnyo ha de estar entre 0 y " +
                   std::to_string(kMaxModbusData));
    return ErrorEscritura;
  }
  if (!enUso_) return ErrorEscritura;
  const Frame frame = BuildModbusWrite(static_cast<uint8_t>(Esclavo), Funcion, Direccion,
                                       {DatosW, static_cast<size_t>(tamnyo)});
  std::string answer;
  return Exchange(frame, 8, Tx1, false, answer) ? CommOk : ErrorEscritura;
}

void TKMX::LeeModBusRtu(uint8_t Funcion, int Direccion, int tamnyo, int Esclavo, int& exito,
                        int& leidos, buffDatos& DatosAleer) {
  // Every failure, whether a bad size, a closed port or silence, leaves this same code in exito
  // and does not touch leidos or DatosAleer.
  exito = ErrorCrc;
  if (tamnyo < 0 || tamnyo > kMaxModbusRead) {
    MostrarMensaje("DLL LeeModBusRtu: tamnyo ha de estar entre 0 y " +
                   std::to_string(kMaxModbusRead));
    return;
  }
  if (!enUso_) return;
  const Frame frame =
      BuildModbusRead(static_cast<uint8_t>(Esclavo), Funcion, static_cast<uint16_t>(Direccion),
                      static_cast<uint16_t>(tamnyo));
  std::string answer;
  // Five bytes frame the data, so 7 data bytes need an answer of 12. Unlike a write, a read gives
  // up as soon as a bad CRC is reported. Data starts at answer[3], which makes DatosAleer[1] come
  // from answer[4].
  if (!Exchange(frame, static_cast<size_t>(tamnyo) + 5, Rx1, true, answer)) return;
  exito = CommOk;
  leidos = tamnyo;
  // Position 0 keeps what it held: no caller reads it.
  for (int k = 1; k < tamnyo; ++k) DatosAleer[k] = static_cast<uint8_t>(answer[3 + k]);
}

int TKMX::EscribirMemoriaRegulador(uint8_t /*port*/, uint16_t codigo, uint16_t inicio,
                                   uint16_t tamano, const uint8_t* buffer) {
  // codigo serves as the slave address, cut to its low byte. CommOk is 0, so the comparison turns
  // it into 1 for success and 0 for failure.
  return EscribeModBusMultipleRtu(codigo, kFuncionEscritura, inicio, tamano, buffer) == CommOk;
}

int TKMX::LeerMemoriaRegulador(uint16_t codigo, uint16_t inicio, uint16_t tamano,
                               buffDatos& buffer) {
  int exito = ErrorCrc;
  int leidos = 0;
  LeeModBusRtu(kFuncionLectura, inicio, tamano, codigo, exito, leidos, buffer);
  return exito == CommOk;
}

// Reads controller memory in two exchanges: a command that makes the KMX fetch the data, then,
// after kmxCommandTime, a read of its status area. A size above the limit returns 0 without
// counting as a failure or touching buffer.
uint8_t TKMX::LeerMemoriaReguladorViaKMX(uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                         uint16_t tamano, uint8_t* buffer) {
  if (settings_.bSalir || tamano > MaxTamanioPaquete) return 0;
  const uint8_t trans = IncrementaNumTransaccion();
  const Frame command =
      BuildKmxMemoryCommand(false, codigo, trans, bloque, inicio, static_cast<uint8_t>(tamano), {});
  if (!EscribirMemoriaRegulador(0, dirKMX, kAreaComandos, static_cast<uint16_t>(command.size()),
                                command.data())) {
    ReadFailure(buffer, tamano);
    KmxFailure();
    return 0;
  }
  // Any KMX answer clears this count, even if the controller read fails afterwards;
  // ErroresConsecutivos tracks that separately.
  ErrorKMX = 0;
  std::this_thread::sleep_for(kmxCommandTime);
  ProcesarMensajes();
  buffDatos status{};
  // Three status bytes come before the data: for tamano = 4 this reads 7 bytes, and status[3] to
  // status[6] go to the caller.
  if (!LeerMemoriaRegulador(dirKMX, kAreaEstado, tamano + 3, status)) {
    ReadFailure(buffer, tamano);
    KmxFailure();
    return 0;
  }
  ErrorKMX = 0;
  // A status area still showing an earlier command carries another number and is refused. The
  // number stays within 1..200 here, so it fits the single status byte.
  const bool done = status[1] == numTransaccion && status[2] == 1;
  return ReadResult(done, status.data() + 3, tamano, buffer);
}

// Writes through the KMX and checks the status area straight after the acknowledgement, with no
// pause between. A 0 can therefore also mean that the KMX had not reported this transaction as
// done yet. Link failures count in ErrorKMX only, since ErroresConsecutivos is for reads.
uint8_t TKMX::EscribirMemoriaReguladorViaKMX(uint16_t codigo, uint8_t bloque, uint16_t inicio,
                                             uint16_t tamano, const uint8_t* buffer) {
  if (settings_.bSalir || tamano > MaxTamanioPaquete) return 0;
  const uint8_t trans = IncrementaNumTransaccion();
  const Frame command = BuildKmxMemoryCommand(true, codigo, trans, bloque, inicio,
                                              static_cast<uint8_t>(tamano), {buffer, tamano});
  if (!EscribirMemoriaRegulador(0, dirKMX, kAreaComandos, static_cast<uint16_t>(command.size()),
                                command.data())) {
    KmxFailure();
    return 0;
  }
  ErrorKMX = 0;
  buffDatos status{};
  if (!LeerMemoriaRegulador(dirKMX, kAreaEstado, 3, status)) {
    KmxFailure();
    return 0;
  }
  ErrorKMX = 0;
  return status[1] == numTransaccion && status[2] == 1 ? 1 : 0;
}

}  // namespace veltra::busdriver
