#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/program_image.h"
#include "link/settings.h"

namespace veltra::link {

// Set by "Salir", Ctrl+C and a failed transfer; the scan and the transfer stop when they
// see it. Process-wide and lock-free, so a signal handler may set it.
extern std::atomic<bool> FlagAbortar;

enum class TipoEnlace : int { RS = 0, QC5 = 1 };

// A controller that answered a scan.
struct TVLNEscuchado {
  uint16_t codigo = 0;
  bool modoBios = false;  // only the boot loader answered
  bool operator==(const TVLNEscuchado&) const = default;
};

// The text of a found controller in ListaCodigos.
std::string TextoRegulador(const TVLNEscuchado& regulador);

// The settings file is gone: its message was shown, the state cannot be built.
class FicheroAjustesAusente : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The state of the communications window: link settings read from "parametros", the program
// image, the found controllers. The IDE and the CLI each own one.
class Comunicaciones {
 public:
  // Reads the "parametros" keys; throws FicheroAjustesAusente when the file is missing.
  explicit Comunicaciones(const Utiles& utiles);

  // Window activation: empty found list, FlagAbortar cleared.
  void Activar();

  // Window close: writes the range, retries, link type and port back and hands the port
  // number and code on to the debugger.
  struct Depurador {
    uint8_t PuertoDepurador = 0;
    uint16_t CodigoDepurador = 0;
  };
  Depurador Cerrar() const;

  // Link-type click: remembered and written under "TipoPuerto".
  void CambiarTipo(TipoEnlace tipo);

  bool esRS() const { return TipoPuerto == TipoEnlace::RS; }
  // Port number for the library: the list index + 1, 0 when no port is selected.
  uint8_t numeroPuerto() const { return static_cast<uint8_t>(Puerto < 0 ? 0 : Puerto + 1); }
  // The retries and the scan range as numbers; a text that is not an integer counts as 0.
  int32_t Reintentos() const;
  int32_t Inicial() const;
  int32_t Final() const;
  // Writes "CodigoRegulador".
  void GuardarCodigo() const;

  const Utiles& utiles;

  TipoEnlace TipoPuerto = TipoEnlace::RS;
  int Puerto = -1;  // index in COM1..COM16, -1 for none
  std::string reintentos = "0";
  std::string ZurInicial = "0";
  std::string ZurFinal = "1";
  uint16_t CodigoRegulador = 1;
  uint16_t InicioBasic = 16384;
  uint16_t InicioBios = 57344;
  int32_t EsperaQ5 = 3;
  int32_t EsperaRs = 300;
  bool PonerEnHora = false;  // the check box "Poner en hora"

  // The program image the compiler fills; large, so on the heap.
  std::unique_ptr<compiler::ImagenPrograma> Imagen = std::make_unique<compiler::ImagenPrograma>();
  std::vector<TVLNEscuchado> ListaCodigos;
  // HabilitarControles' state; the clock message shows only while the controls are enabled.
  bool ControlesHabilitados = true;
};

}  // namespace veltra::link
