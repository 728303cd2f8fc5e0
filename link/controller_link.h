#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "link/bus_calls.h"
#include "link/comunicaciones.h"
#include "link/frames.h"
#include "link/link_ui.h"

namespace veltra::link {

// How a transfer ("Grabar programa") ended.
enum class ResultadoTransferencia {
  SinCompilar,   // no program image
  SinRegulador,  // the found list was empty: a scan ran instead
  Abortada,      // FlagAbortar seen
  Fallida,       // ten failed blocks in a row
  Programado,    // "Equipo programado"
};

// The controller-link engines of the communications window: discovery, change of code,
// program transfer and clock setting, over the state, the library calls and the window.
class ControllerLink {
 public:
  ControllerLink(Comunicaciones& com, BusCalls& bus, LinkUi& ui) : com_(com), bus_(bus), ui_(ui) {}

  // Exchange (frames.cpp builds). RS: PedirCommLibreRs with the "ESPERARS" time-out;
  // QC5: PedirCommLibre with the low byte of "ESPERAQ5". A library exception counts as 0.
  int16_t EnviarTrama(Trama& trama);
  // The same on another port (the debugger's).
  int16_t EnviarTrama(Trama& trama, uint8_t puerto);
  // The strict answer check on QC5: the answer of the last transparent request is complete.
  bool RespuestaCompleta(Trama& trama);

  // Discovery.
  void Scan();
  void Buscar();
  // Search without the input box: the code entered is given.
  void BuscarCodigo(uint16_t codigo);
  void CambiarCodigo();
  void AnadirReguladorDetectado(uint16_t codigo, bool modoBios);
  void VaciarListaReguladores() { com_.ListaCodigos.clear(); }

  // Transfer and its read-back check.
  ResultadoTransferencia GrabarPrograma();
  bool ComprobarBloque(uint16_t posicion, uint8_t n, const Trama& respuesta);
  // Block length at a position (the last carries one byte past the image, never past the
  // program area).
  uint8_t LongitudBloque(uint32_t posicion) const;

  // Clock: set from the given PC time (item 0 of the list); read as the monitor shows it.
  void PonerEnHora(std::chrono::system_clock::time_point ahora = std::chrono::system_clock::now());
  std::optional<std::string> LeerReloj(uint16_t codigo);
  // The read-clock answer itself; nullopt when nothing answered.
  std::optional<Trama> PedirReloj(uint16_t codigo);

  void HabilitarControles(bool habilitados);
  void ActualizarBotones();

 private:
  // What the read of a block before programming it found.
  enum class Prelectura { Omitida, SinRespuesta, Difiere, Coincide };
  // How writing one block ended.
  enum class ResultadoBloque { Correcto, Fallido, Abortado };
  using Instante = std::chrono::steady_clock::time_point;

  // The steps of a transfer.
  void MarcarTransferencia();
  void EntrarEnCargador(const TVLNEscuchado& destino);
  ResultadoBloque GrabarBloque(uint16_t posicion, uint8_t n, uint16_t codigo,
                               bool saltarPrelectura);
  Prelectura PreleerBloque(uint16_t posicion, uint8_t n, uint16_t codigo, Trama& trama);
  ResultadoBloque ProgramarBloque(uint16_t posicion, uint8_t n, uint16_t codigo, Trama& trama,
                                  ResultadoBloque sinIntentos);
  ResultadoTransferencia TerminarTransferencia(uint16_t codigo, Instante inicio);

  void Log(const std::string& line) { ui_.AnadirTexto(line); }
  void LogDwx(int16_t resultado);
  bool LoaderResponde(uint16_t codigo, int pasada, const std::string& texto);
  // Sends a read-block frame; false with the waits of a missing or malformed answer.
  bool LeerBloque(uint16_t posicion, uint8_t n, uint16_t codigo, Trama& trama, bool& malformada);
  void Progreso(int posicion, int maximo);

  Comunicaciones& com_;
  BusCalls& bus_;
  LinkUi& ui_;
  int progreso_ = 0;
  int maximo_ = 0;
};

// The clock bytes the controller takes: second, minute, hour, day, month, day of week
// (1 Sunday .. 7 Saturday) and year - 1900.
std::array<uint8_t, 7> BytesReloj(const std::tm& hora);

// The monitor's clock text for a read-clock answer; nullopt when the month byte is 0.
std::optional<std::string> TextoReloj(const Trama& respuesta, bool rs);

// The fields of a read-clock answer, as the controller keeps them.
struct FechaReloj {
  int anio = 0;  // in full
  int mes = 0;
  int dia = 0;
  int hora = 0;
  int minuto = 0;
  int segundo = 0;
  int diaSemana = 0;  // 1 Sunday .. 7 Saturday; anything else when the controller has none
};
// nullopt when the month byte is 0, as for the text.
std::optional<FechaReloj> FechaDeReloj(const Trama& respuesta, bool rs);
// "YYYY-MM-DDTHH:MM:SS".
std::string FechaIso(const FechaReloj& fecha);

// Four upper-case hexadecimal digits.
std::string Hex4(uint32_t valor);

}  // namespace veltra::link
