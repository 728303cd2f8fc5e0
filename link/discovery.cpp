/*
 * Finds controllers by asking one code after another on the line, and gives a found one a new
 * code. Buscar takes a code from an input box and hands it to BuscarCodigo, which turns it into a
 * range and runs Scan. Scan rebuilds ListaCodigos, the list CambiarCodigo takes its target from,
 * so a search has to come before a change of code. CambiarCodigo ends by scanning for the new
 * code, which shows whether the controller took it.
 */
#include <algorithm>
#include <string>

#include "link/controller_link.h"
#include "util/strict_int.h"

namespace veltra::link {

namespace {

constexpr uint16_t kCodigoMaximo = 1023;

}  // namespace

void ControllerLink::AnadirReguladorDetectado(uint16_t codigo, bool modoBios) {
  // A scan can make several passes and ask the same code in each, so a code is listed once. The
  // first entry stands: a controller listed with modoBios false keeps it even if a later pass
  // finds it in the loader.
  const bool yaEsta = std::any_of(com_.ListaCodigos.begin(), com_.ListaCodigos.end(),
                                  [&](const TVLNEscuchado& r) { return r.codigo == codigo; });
  if (!yaEsta) com_.ListaCodigos.push_back({codigo, modoBios});
}

// A logged LOADER check for the code; on QC5 the answer must be complete.
bool ControllerLink::LoaderResponde(uint16_t codigo, int pasada, const std::string& texto) {
  Trama trama;
  ConstruirTramaLoader(ComandoLoader::Chequeo, codigo, 0, 0, 0, *com_.Imagen, trama);
  const int16_t resultado = EnviarTrama(trama);
  Log(texto + std::to_string(codigo) + " - Reintento: " + std::to_string(pasada));
  if (com_.esRS()) return resultado != 0;
  LogDwx(resultado);
  // A KMX that did not reply delivered nothing, whatever an earlier exchange left behind.
  return resultado != 0 && RespuestaCompleta(trama);
}

void ControllerLink::Scan() {
  ui_.clearTextos();
  VaciarListaReguladores();
  Progreso(0, com_.Final() * com_.Reintentos());
  ui_.showProgress(true);
  for (int pasada = 1; pasada <= com_.Reintentos(); ++pasada) {
    // The bounds and the counter are wider than a code: with an upper end of 65535 a 16-bit
    // counter would wrap to 0 and the loop would not end.
    const uint32_t primero = static_cast<uint16_t>(com_.Inicial());
    const uint32_t ultimo = static_cast<uint16_t>(com_.Final());
    for (uint32_t valor = primero; valor <= ultimo; ++valor) {
      const auto codigo = static_cast<uint16_t>(valor);
      // Between requests the window keeps answering, so "Salir" can stop a long scan.
      ui_.processEvents();
      if (FlagAbortar) return;
      Progreso(progreso_ + 1, maximo_);
      ui_.setStatus("Codigo: " + std::to_string(codigo));

      Trama trama;
      ConstruirTramaRegulador(TipoTramaRegulador::Identificar, codigo, com_.esRS(), trama);
      const int16_t resultado = EnviarTrama(trama);
      Log("Petición tipo Regulador código: " + std::to_string(codigo) +
          " - Reintento: " + std::to_string(pasada));
      bool responde = resultado != 0;
      if (!com_.esRS()) {
        LogDwx(resultado);
        responde = responde && RespuestaCompleta(trama);
      }
      // The firmware answered, so the loader check is skipped. A code that stays silent here may
      // still be a controller waiting in its boot loader, which the next request finds out.
      if (responde) {
        AnadirReguladorDetectado(codigo, false);
        continue;
      }
      if (LoaderResponde(codigo, pasada, "Petición tipo LOADER código: ")) {
        AnadirReguladorDetectado(codigo, true);
      }
    }
  }
  ActualizarBotones();
  if (com_.ListaCodigos.empty()) ui_.showMessage("No se ha detectado regulador");
  Progreso(com_.Final(), maximo_);
  ui_.showProgress(false);
}

void ControllerLink::Buscar() {
  const std::optional<std::string> texto = ui_.inputBox(
      "Código del regulador?",
      "Código del regulador al que se transferirá el programa. El código 0 lista todos los "
      "reguladores que hay sobre el BUS.\n\r\n\rCódigo del regulador a buscar?",
      std::to_string(com_.CodigoRegulador));
  // Cancelling leaves the code, the saved setting and the found list as they were.
  if (!texto) return;
  BuscarCodigo(static_cast<uint16_t>(util::intOr(*texto, 1)));
}

void ControllerLink::BuscarCodigo(uint16_t codigo) {
  com_.CodigoRegulador = codigo;
  ui_.setSearchCaption("Regulador: " + std::to_string(codigo));
  com_.GuardarCodigo();
  // A single code makes a range of one, so 7 scans from 7 to 7, while 0 opens the range to 1..255.
  // The range must be set before Scan runs.
  if (codigo != 0) {
    com_.ZurInicial = com_.ZurFinal = std::to_string(codigo);
  } else {
    com_.ZurInicial = "1";
    com_.ZurFinal = "255";
  }
  Scan();
}

void ControllerLink::CambiarCodigo() {
  if (com_.ListaCodigos.empty()) {
    ui_.showMessage("Seleccione un regulador de la lista");
    return;
  }
  // The first controller of the list is the target, held as a copy so that a change to the list
  // during the input box or the waits cannot touch it.
  const TVLNEscuchado regulador = com_.ListaCodigos.front();
  Progreso(0, com_.Final() * com_.Reintentos() * 2);
  ui_.showProgress(true);
  com_.CodigoRegulador = regulador.codigo;
  const std::optional<std::string> texto =
      ui_.inputBox("Cambio de código", "Nuevo código", std::to_string(regulador.codigo));
  if (!texto) return;
  const std::optional<int32_t> entrado = util::parseStrictInt(*texto);
  if (!entrado) {
    ui_.showMessage("El código " + *texto + " no es válido");
    return;
  }
  // A frame has room for ten code bits, so a larger entry is cut to the top code: 2000 becomes
  // 1023.
  const uint16_t nuevo = std::min<uint16_t>(static_cast<uint16_t>(*entrado), kCodigoMaximo);
  com_.CodigoRegulador = nuevo;
  com_.GuardarCodigo();
  if (nuevo == 0) {
    ui_.showMessage("El codigo 0 es broadcast\r\nEs un codigo prohibido");
    return;
  }
  ui_.clearTextos();
  Progreso(0, com_.Reintentos());
  const uint16_t viejo = regulador.codigo;
  // The change of code is a loader command, so a controller found running its firmware is sent
  // into the loader first. One listed with modoBios is there already.
  if (!regulador.modoBios) {
    Trama trama;
    ConstruirTramaRegulador(TipoTramaRegulador::EntrarBios, viejo, com_.esRS(), trama);
    const int16_t resultado = EnviarTrama(trama);
    Log("Petición Entrada en modo BIOS código: " + std::to_string(viejo));
    LogDwx(resultado);
    // The entry request asks for no answer (its rxBits is 0), so it cannot confirm the switch. The
    // check after this pause does.
    ui_.wait(std::chrono::milliseconds(1000));
    // Strict on QC5 too: the KMX replying does not mean the boot loader did, and a new code
    // sent to the firmware would be announced but never taken.
    Trama chequeo;
    ConstruirTramaLoader(ComandoLoader::Chequeo, viejo, 0, 0, 0, *com_.Imagen, chequeo);
    const int16_t respuesta = EnviarTrama(chequeo);
    LogDwx(respuesta);
    const bool enBios = respuesta != 0 && (com_.esRS() || RespuestaCompleta(chequeo));
    if (!enBios) {
      // On QC5 a zero result has already been logged by LogDwx as a bus failure, so this line,
      // which speaks of the controller itself, is left out.
      if (com_.esRS() || respuesta != 0) {
        Log("El Regulador: " + std::to_string(viejo) + " no entra en modo BIOS");
      }
      return;
    }
  }
  Trama cambio;
  ConstruirTramaLoader(ComandoLoader::CambioCodigo, viejo, nuevo, 0, 0, *com_.Imagen, cambio);
  // Sent to the old code with the new one as data. No answer is asked for, so the scan at the end
  // is the confirmation.
  EnviarTrama(cambio);
  Progreso(com_.Final(), maximo_);
  ui_.showProgress(false);
  com_.ZurInicial = com_.ZurFinal = std::to_string(nuevo);
  ui_.setSearchCaption("Regulador: " + std::to_string(nuevo));
  ui_.showMessage("El nuevo código es: " + std::to_string(nuevo) +
                  ". ¡Recuerde anotar el nuevo código del regulador!");
  ui_.processEvents();
  ui_.wait(std::chrono::milliseconds(1000));
  Scan();
}

}  // namespace veltra::link
