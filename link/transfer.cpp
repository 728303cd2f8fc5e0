#include <algorithm>
#include <string>

#include "link/controller_link.h"
#include "link/memory_map.h"

namespace veltra::link {

namespace {

using std::chrono::milliseconds;

constexpr uint8_t kBloqueRs = 32;
constexpr uint8_t kBloqueQ5 = 16;
constexpr uint32_t kMascaraPagina = 0xFFC0;
constexpr int kMaxBloquesFallidos = 10;
constexpr int kIntentosBios = 3;
constexpr int kIntentosPrelectura = 3;

std::string DosHex(uint8_t valor) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  return {kDigitos[valor >> 4], kDigitos[valor & 0xF]};
}

// ", xx, yy" with its leading comma turned into a space.
void AnadirByte(std::string& texto, uint8_t valor) {
  texto += "," + DosHex(valor);
}

// Library calls whose result is not used; one that raises is as good as unanswered.
template <typename Llamada>
void SinResultado(Llamada llamada) {
  try {
    llamada();
  } catch (...) {
  }
}

void QuitarPrimeraComa(std::string& texto) {
  if (!texto.empty() && texto[0] == ',') texto[0] = ' ';
}

// Whole seconds since the start, as the window's caption shows them.
std::string SegundosDesde(std::chrono::steady_clock::time_point inicio) {
  return std::to_string(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio)
          .count());
}

}  // namespace

uint8_t ControllerLink::LongitudBloque(uint32_t posicion) const {
  const uint32_t maximo = com_.esRS() ? kBloqueRs : kBloqueQ5;
  uint32_t n =
      std::min<uint32_t>(maximo, static_cast<uint32_t>(com_.Imagen->FinImagen) - posicion + 1);
  // The byte past the image goes only while it is still in the program area.
  if (posicion < com_.InicioBios && posicion + n > com_.InicioBios) n = com_.InicioBios - posicion;
  return static_cast<uint8_t>(n);
}

bool ControllerLink::ComprobarBloque(uint16_t posicion, uint8_t n, const Trama& respuesta) {
  const uint8_t longitud = respuesta[0];
  if (longitud != n + 4) return false;
  uint8_t suma = 0;
  for (int i = 0; i <= longitud - 2; ++i) suma = static_cast<uint8_t>(suma + respuesta[i]);
  if (suma != respuesta[longitud - 1]) return false;

  const int primero = posicion == 0 ? 4 : 0;
  bool iguales = true;
  std::string esperado, recibido;
  for (int k = primero; k < n; ++k) {
    const size_t direccion = size_t{posicion} + static_cast<size_t>(k);
    const uint8_t deImagen =
        direccion < com_.Imagen->bytes.size() ? com_.Imagen->bytes[direccion] : 0;
    if (respuesta[3 + k] != deImagen) iguales = false;
    AnadirByte(esperado, deImagen);
    AnadirByte(recibido, respuesta[3 + k]);
  }
  QuitarPrimeraComa(esperado);
  QuitarPrimeraComa(recibido);
  const std::string enlace = com_.esRS() ? "RS " : "Q5 ";
  if (iguales) {
    Log(enlace + "Bloque comprobado correcto");
  } else {
    Log(enlace + "Fallo Esperado/recibido  Bloque " + Hex4(posicion) + " Tamaño " +
        std::to_string(n));
    Log(esperado);
    Log(recibido);
  }
  return iguales;
}

bool ControllerLink::LeerBloque(uint16_t posicion, uint8_t n, uint16_t codigo, Trama& trama,
                                bool& malformada) {
  ConstruirTramaLoader(ComandoLoader::LeerBloque, codigo, 0, n, posicion, *com_.Imagen, trama);
  malformada = false;
  if (EnviarTrama(trama) == 0) {
    if (!com_.esRS()) ui_.wait(milliseconds(250));
    return false;
  }
  if (trama[0] != n + 4 || trama.palabra(1) != posicion) {
    malformada = true;
    ui_.wait(milliseconds(com_.esRS() ? 200 : 250));
  }
  return true;
}

ResultadoTransferencia ControllerLink::GrabarPrograma() {
  compiler::ImagenPrograma& imagen = *com_.Imagen;
  if (imagen.vacia()) {
    ui_.showMessage("Programa sin compilar\r\nF9 en la pantalla principal");
    ui_.closeWindow();
    return ResultadoTransferencia::SinCompilar;
  }
  HabilitarControles(false);
  if (com_.ListaCodigos.empty()) {
    Scan();
    return ResultadoTransferencia::SinRegulador;
  }
  MarcarTransferencia();
  const Instante inicio = std::chrono::steady_clock::now();
  const TVLNEscuchado destino = com_.ListaCodigos.front();
  SinResultado([&] {
    bus_.EscribirByteRegulador(com_.numeroPuerto(), com_.esRS(), destino.codigo, kBloqueControl,
                               kOffsetEstado, kOrdenStop);
  });
  ui_.clearTextos();
  ui_.clearResumen();
  Progreso(0, imagen.FinImagen - com_.InicioBasic);
  ui_.showProgress(true);
  FlagAbortar = false;
  EntrarEnCargador(destino);

  uint32_t posicion = static_cast<uint32_t>(imagen.InicioImagen);
  int fallidos = 0;
  bool saltarPrelectura = false;
  // The furthest block that failed: passing it, and only that, ends a run of failures, so a
  // block that never takes cannot hide behind the good blocks before it in its page.
  uint32_t finFallo = 0;
  while (posicion < static_cast<uint32_t>(imagen.FinImagen)) {
    ui_.processEvents();
    if (FlagAbortar) return ResultadoTransferencia::Abortada;
    const uint8_t n = LongitudBloque(posicion);
    const auto pos = static_cast<uint16_t>(posicion);
    if (pos % 100 == 0) {
      ui_.setCaption("0x" + Hex4(pos) + " " + SegundosDesde(inicio) + " s");
      ui_.processEvents();
    }
    const ResultadoBloque bloque = GrabarBloque(pos, n, destino.codigo, saltarPrelectura);
    if (bloque == ResultadoBloque::Abortado) return ResultadoTransferencia::Abortada;
    Log(" ");
    Log(std::string(36, '_'));
    Log(" ");
    if (bloque == ResultadoBloque::Fallido) {
      if (++fallidos == kMaxBloquesFallidos) {
        ui_.showMessage("Error no se puede transferir el programa");
        FlagAbortar = true;
        return ResultadoTransferencia::Fallida;
      }
      finFallo = std::max(finFallo, posicion + n);
      // Back to the page start, never before the image; the page is written again unread.
      posicion = std::max(posicion & kMascaraPagina, static_cast<uint32_t>(imagen.InicioImagen));
      saltarPrelectura = true;
    } else {
      posicion += n;
      saltarPrelectura = false;
      if (posicion >= finFallo) fallidos = 0;
      Progreso(progreso_ + n, maximo_);
    }
  }
  return TerminarTransferencia(destino.codigo, inicio);
}

// EEPROM byte 2 := 1 on the window's controller: a transfer is under way.
void ControllerLink::MarcarTransferencia() {
  const uint8_t uno = 1;
  SinResultado([&] {
    bus_.EscribirBloqueEpromRegulador(com_.numeroPuerto(), com_.esRS(), com_.CodigoRegulador, 0,
                                      kEepromMarcaTransferencia, 1, &uno);
  });
  ui_.processEvents();
  ui_.wait(milliseconds(300));
  ui_.processEvents();
}

// Up to three requests to the firmware to start the boot loader, each checked by a loader
// request; with no answer the transfer goes on and its blocks fail one by one.
void ControllerLink::EntrarEnCargador(const TVLNEscuchado& destino) {
  if (destino.modoBios) return;
  const bool rs = com_.esRS();
  const std::string codigo = std::to_string(destino.codigo);
  for (int j = 1; j <= kIntentosBios; ++j) {
    Trama bios;
    ConstruirTramaRegulador(TipoTramaRegulador::EntrarBios, destino.codigo, rs, bios);
    const int16_t resultado = EnviarTrama(bios);
    Log("Petición Entrada en modo BIOS código: " + codigo);
    if (!rs && resultado == 0) {
      Log("DWX no comunica. Error.");
      ui_.AnadirResumen("DWX no comunica. Error.");
    }
    ui_.wait(milliseconds(250));
    const char* texto = rs ? "Petición RS código tipo LOADER como chequeo pasa a bios del código: "
                           : "Petición Q5 código tipo LOADER como chequeo pasa a bios del código: ";
    if (LoaderResponde(destino.codigo, j, texto)) return;
  }
}

// One block: read first (unless the page is being rewritten), programmed only when it differs
// or went unanswered.
ControllerLink::ResultadoBloque ControllerLink::GrabarBloque(uint16_t posicion, uint8_t n,
                                                             uint16_t codigo,
                                                             bool saltarPrelectura) {
  const int reintentos = com_.Reintentos();
  Trama trama;
  const Prelectura previa =
      saltarPrelectura ? Prelectura::Omitida : PreleerBloque(posicion, n, codigo, trama);
  if (previa == Prelectura::Coincide) return ResultadoBloque::Correcto;
  // With no retries nothing is programmed, so the summary gets no heading for it.
  if (reintentos != 0) ui_.AnadirResumen(std::string(35, '_'));
  // Without a programming attempt the block stands as its pre-read left it.
  return ProgramarBloque(
      posicion, n, codigo, trama,
      previa == Prelectura::Difiere ? ResultadoBloque::Fallido : ResultadoBloque::Correcto);
}

ControllerLink::Prelectura ControllerLink::PreleerBloque(uint16_t posicion, uint8_t n,
                                                         uint16_t codigo, Trama& trama) {
  const std::string hex = Hex4(posicion);
  for (int j = 1; j <= kIntentosPrelectura; ++j) {
    Log("Reintento " + std::to_string(j) + " Solicito bloque antes de borrarlo. Posicion: " + hex);
    bool malformada = false;
    if (!LeerBloque(posicion, n, codigo, trama, malformada)) {
      ui_.wait(milliseconds(200));
      continue;
    }
    if (malformada || !ComprobarBloque(posicion, n, trama)) {
      ui_.AnadirResumen("Bloque incorrecto " + std::to_string(posicion));
      return Prelectura::Difiere;
    }
    Log("Bloque correcto, no es necesario Borrar y programar. Posicion: " + hex);
    return Prelectura::Coincide;
  }
  return Prelectura::SinRespuesta;
}

// Program and read back, as many times as the retries setting says (read again each time).
ControllerLink::ResultadoBloque ControllerLink::ProgramarBloque(uint16_t posicion, uint8_t n,
                                                                uint16_t codigo, Trama& trama,
                                                                ResultadoBloque sinIntentos) {
  const std::string hex = Hex4(posicion);
  ResultadoBloque resultado = sinIntentos;
  for (int i = 1; i <= com_.Reintentos(); ++i) {
    if (FlagAbortar) return ResultadoBloque::Abortado;
    resultado = ResultadoBloque::Fallido;
    Log("Envio programa LOADER Posicion: " + hex + " - Reintento: " + std::to_string(i));
    ui_.AnadirResumen("Bloque Posicion: " + hex + " - Reintento: " + std::to_string(i));
    ConstruirTramaLoader(ComandoLoader::ProgramarBloque, codigo, 0, n, posicion, *com_.Imagen,
                         trama);
    if (EnviarTrama(trama) == 0) {
      ui_.wait(milliseconds(200));
      continue;
    }
    if (trama.palabra(0) != codigo) {
      ui_.wait(milliseconds(com_.esRS() ? 200 : 250));
      continue;
    }
    Log("Solicitud bloque programa LOADER Posicion: " + hex);
    bool malformada = false;
    const bool respuesta = LeerBloque(posicion, n, codigo, trama, malformada);
    if (respuesta && !malformada && ComprobarBloque(posicion, n, trama)) {
      return ResultadoBloque::Correcto;
    }
    ui_.AnadirResumen("Bloque incorrecto " + std::to_string(posicion));
  }
  return resultado;
}

// End of programming, reset, the clock when asked, and the scan that shows the controller.
ResultadoTransferencia ControllerLink::TerminarTransferencia(uint16_t codigo, Instante inicio) {
  ui_.wait(milliseconds(200));
  Trama fin;
  ConstruirTramaLoader(ComandoLoader::FinProgramacion, codigo, 0, 0, 0, *com_.Imagen, fin);
  EnviarTrama(fin);
  SinResultado([&] {
    bus_.EscribirByteRegulador(com_.numeroPuerto(), com_.esRS(), codigo, kBloqueControl,
                               kOffsetEstado, kOrdenResetPc);
  });
  ui_.setCaption("Tiempo total " + SegundosDesde(inicio) + " s");
  std::string sufijo;
  if (com_.PonerEnHora) {
    PonerEnHora();
    sufijo = ", fecha y hora actualizadas.";
  }
  ui_.wait(milliseconds(500));
  HabilitarControles(true);
  ui_.showMessage("Equipo programado" + sufijo);
  Scan();
  ui_.closeWindow();
  return ResultadoTransferencia::Programado;
}

}  // namespace veltra::link
