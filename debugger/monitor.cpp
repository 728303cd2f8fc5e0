/*
 * Runs the animation loop of the debugger. Pressing the button registers address ranges with the
 * library; from then on each tick asks the controller for its clock and version with direct
 * frames, reads the registered ranges from the library's cache into the panel and moves the
 * current-line mark. Ticks schedule their own successor. The queue runs inside a tick, so the
 * closing flag may change between steps and is tested again along the way. Releasing the button or
 * closing takes the registrations back.
 */
#include "debugger/monitor.h"

#include <cstdio>

#include "compiler/final_code.h"
#include "debugger/typed_value.h"
#include "link/controller_link.h"
#include "link/memory_map.h"
#include "util/clock_text.h"
#include "util/ini_file.h"
#include "util/strict_int.h"

namespace veltra::debugger {

namespace {

constexpr const char* kSinConexion = "No esta conectado con el regulador\r\nF10 para conectar";
constexpr int32_t kDelayEntreTransmisiones = 100;
constexpr int kGlyphLineaActual = 1;
constexpr int kEstadoDesconocido = 100;

bool EnBlanco(std::string_view texto) {
  return util::trimBlanks(texto).empty();
}

}  // namespace

// The two families place the fields differently. With rs, bytes 2 to 4 are padded to two digits
// and bytes 5 to 8 run together. Without it, bytes 1 to 7 holding 1 to 7 give "1/2/3   4 5 6 7",
// and a zero in byte 4 or 5 rejects the answer.
std::optional<std::string> TextoVersionBios(const link::Trama& r, bool rs) {
  char texto[128];
  if (rs) {
    std::snprintf(texto, sizeof texto, "%2.2d/%2.2d/20%2.2d - %d%d%d%d", r[2], r[3], r[4], r[5],
                  r[6], r[7], r[8]);
    return std::string(texto);
  }
  if (r[4] == 0 || r[5] == 0) return std::nullopt;
  std::snprintf(texto, sizeof texto, "%d/%d/%d   %d %d %d %d", r[1], r[2], r[3], r[4], r[5], r[6],
                r[7]);
  return std::string(texto);
}

std::string TextoPc(const std::string& pc, int linea) {
  return "Instruccion " + pc + " <-> Linea " + std::to_string(linea);
}

// The references are kept, not copied, so the objects behind them must outlive the monitor.
Monitor::Monitor(EstadoDepurador& estado, const link::Comunicaciones& com,
                 project::ProjectModel& model, DebugCalls& calls, DebugUi& ui,
                 ExecutionControl& control, EnviarTramaFn enviar)
    : horaPC(util::horaLocal),
      estado_(estado),
      com_(com),
      model_(model),
      calls_(calls),
      ui_(ui),
      control_(control),
      enviar_(std::move(enviar)) {}

void Monitor::Arrancar() {
  ui_.scheduleTick(intervalo_);
}

std::string Monitor::LeerValorTipado(uint8_t bloque, uint8_t offset, std::string_view tipo) {
  try {
    // The qualifier is needed: this method's own name hides the namespace's function.
    return debugger::LeerValorTipado(calls_, estado_.PuertoDepurador, estado_.CodigoDepurador,
                                     bloque, offset, tipo);
  } catch (...) {
    // A library fault reads as an uncovered range: zeros.
    const uint8_t ceros[4] = {};
    return TextoValorTipado(ceros, sizeof ceros, tipo);
  }
}

void Monitor::MensajeSinConexion() {
  ui_.showMessage(kSinConexion);
  estado_.animando = false;
}

void Monitor::BotonDepurarClick(bool pulsado) {
  ui_.processEvents();
  if (pulsado) {
    if (com_.ListaCodigos.empty()) {
      MensajeSinConexion();
    } else {
      // Registration comes before the flag, so ticks start reading only once the ranges have been
      // handed to the library.
      Aniadirreg2Click();
      estado_.animando = true;
    }
  } else {
    // The reverse order of the press: reading is switched off first, then the ranges are
    // withdrawn.
    estado_.animando = false;
    QuitarReg2Click();
    if (estado_.ultimaLineaMarcada > 0) ui_.PonerMarcaLinea(estado_.ultimaLineaMarcada, -1);
    estado_.ultimaLineaMarcada = 0;
  }
  estado_.panel.Label4Visible = estado_.animando;
  ui_.panelChanged();
}

void Monitor::Registrar(uint8_t bloque, uint8_t offset, uint16_t tamano) {
  // A fault loses this one range only; the caller goes on with the next.
  try {
    calls_.AnadirLecturaVLN2(estado_.PuertoDepurador, 0, estado_.CodigoDepurador, bloque, offset,
                             tamano, estado_.rs ? 1 : 0, nullptr);
  } catch (...) {
  }
}

void Monitor::CopiarZurs() {
  // Rows already there keep the values last read, since only the code and type columns are
  // rewritten.
  estado_.panel.SGDebugZur.resize(model_.SGZurs.size());
  for (size_t n = 0; n < model_.SGZurs.size(); ++n) {
    estado_.panel.SGDebugZur[n][0] = model_.SGZurs[n].codigo;
    estado_.panel.SGDebugZur[n][3] = model_.SGZurs[n].tipo;
  }
  ui_.panelChanged();
}

void Monitor::Aniadirreg2Click() {
  if (com_.ListaCodigos.empty()) {
    MensajeSinConexion();
    ui_.panelChanged();
    return;
  }
  estado_.panel.SGDebugZur.resize(model_.SGZurs.size());
  try {
    // If the first setting throws, the second is skipped, but the ranges are still registered.
    calls_.PonerMemoriACeroSifallo(true);
    calls_.DelayEntreTranmisiones(kDelayEntreTransmisiones);
  } catch (...) {
  }
  for (size_t i = 0; i < estado_.panel.SGDebugZur.size(); ++i) {
    if (EnBlanco(estado_.panel.SGDebugZur[i][3])) continue;
    // Boards are numbered from 1 by row, and a row without a type still uses up its number: types
    // in the first and third rows give boards 1 and 3.
    const int n = static_cast<int>(i + 1);
    Registrar(link::kBloquePuntosZur, link::offsetPuntosZur(n), link::kBytesPuntosZur);
    Registrar(link::kBloqueEstadoZur, link::offsetEstadoZur(n), 1);
  }
  for (const project::WatchRow& fila : model_.SGDatos) {
    if (estado_.cerrando) break;
    if (EnBlanco(fila.tipo)) continue;
    const std::optional<int32_t> bloque = util::parseStrictInt(fila.bloque);
    const std::optional<int32_t> offset = util::parseStrictInt(fila.offset);
    const int tamano = TamanoTipo(fila.tipo);
    // A row whose address was edited into no number, or of no known type, has nothing to read.
    if (!bloque || !offset || tamano == 0) continue;
    Registrar(static_cast<uint8_t>(*bloque), static_cast<uint8_t>(*offset),
              static_cast<uint16_t>(tamano));
  }
  // These three must match what LeerReg2Click reads, because a range that is not covered reads as
  // zeros.
  Registrar(link::kBloqueControl, link::kOffsetVersionBasic, 1);
  Registrar(link::kBloqueControl, link::kOffsetEstado, 1);
  Registrar(link::kBloqueControl, link::kOffsetPc, 4);
}

void Monitor::QuitarReg2Click() {
  // With port 0 the library is not called, but the labels are still reset.
  if (estado_.PuertoDepurador > 0) {
    try {
      calls_.QuitarVln2(estado_.PuertoDepurador, 0, estado_.CodigoDepurador);
    } catch (...) {
    }
  }
  estado_.panel.LabelEstadoregulador = "-";
  estado_.panel.BarraEstado3 = "Estado regulador: -";
  ui_.panelChanged();
}

void Monitor::Timer1Timer() {
  // The refused tick schedules nothing; the outer one does that when it ends.
  if (enTick_) return;  // a host that fires again while the queue runs inside a tick
  if (estado_.cerrando) {
    // No new tick is scheduled on this path, so the loop ends here.
    ui_.stopTimer();
    QuitarReg2Click();
    return;
  }
  if (!estado_.animando) {
    // Idle ticks keep coming every 500 ms to notice the button, and the reset makes each animation
    // start at the short interval.
    intervalo_ = kIntervaloInicial;
    ui_.scheduleTick(intervalo_);
    return;
  }
  // Must be set before the queue first runs below, or a tick fired from there would get in.
  enTick_ = true;
  ui_.stopTimer();
  // The pace slows from tick to tick: 700, 900, 1100, then 1200 ms for good.
  intervalo_ = std::min(intervalo_ + kIncrementoIntervalo, kIntervaloMaximo);

  PanelDepuracion& panel = estado_.panel;
  panel.BarraEstado4 = estado_.pasoAPaso ? "PASO A PASO" : "";
  panel.LabelCodigoRegulador = std::to_string(estado_.CodigoDepurador);
  ui_.panelChanged();
  ui_.processEvents();

  LeerReloj();
  LeerVersionBios();
  panel.Label4 = "Última actualización a las " + horaPC() + " (Hora PC)";
  LeerReg2Click();
  if (estado_.puntosCambiados) control_.SubirPuntosParada();

  enTick_ = false;
  // Closing may have begun while the queue ran. The timer is already stopped, so leaving out the
  // next tick is enough to end the loop.
  if (estado_.cerrando) {
    QuitarReg2Click();
  } else {
    ui_.scheduleTick(intervalo_);
  }
  ui_.panelChanged();
  ui_.processEvents();
}

std::optional<link::Trama> Monitor::Pedir(link::TipoTramaRegulador tipo) {
  link::Trama trama;
  link::ConstruirTramaRegulador(tipo, estado_.CodigoDepurador, estado_.rs, trama);
  try {
    // The answer overwrites the request in the same frame, so trama is worth returning only when
    // the result is not 0.
    if (enviar_(trama, estado_.PuertoDepurador) != 0) return trama;
  } catch (...) {
    // A library fault counts as no answer.
  }
  return std::nullopt;
}

void Monitor::LeerReloj() {
  // Cleared before asking, so a missing answer leaves no old date behind; LabelHora, by contrast,
  // keeps its last text.
  estado_.panel.FechaRegulador.clear();
  const std::optional<link::Trama> r = Pedir(link::TipoTramaRegulador::LeerReloj);
  if (!r) return;
  if (const std::optional<std::string> texto = link::TextoReloj(*r, estado_.rs)) {
    estado_.panel.LabelHora = *texto;
  }
  if (const std::optional<link::FechaReloj> fecha = link::FechaDeReloj(*r, estado_.rs)) {
    estado_.panel.FechaRegulador = link::FechaIso(*fecha);
  }
}

bool Monitor::Leido(uint8_t bloque, uint8_t offset, int tamano) {
  try {
    return calls_.RangeRead(estado_.PuertoDepurador, estado_.CodigoDepurador, bloque, offset,
                            static_cast<uint16_t>(tamano));
  } catch (...) {
    return false;
  }
}

void Monitor::LeerVersionBios() {
  const std::optional<link::Trama> r = Pedir(link::TipoTramaRegulador::Identificar);
  if (!r) return;
  if (const std::optional<std::string> texto = TextoVersionBios(*r, estado_.rs)) {
    estado_.panel.LabelVersBios = *texto;
  }
}

void Monitor::LeerWatch() {
  for (project::WatchRow& fila : model_.SGDatos) {
    ui_.processEvents();
    if (estado_.cerrando) return;
    if (EnBlanco(fila.tipo)) continue;
    const std::optional<int32_t> bloque = util::parseStrictInt(fila.bloque);
    const std::optional<int32_t> offset = util::parseStrictInt(fila.offset);
    if (!bloque || !offset) {
      // A dash stands for an address that is not a number, while kNoLeido below stands for a range
      // that was not read.
      fila.valor = "-";
      continue;
    }
    fila.valor =
        LeerValorTipado(static_cast<uint8_t>(*bloque), static_cast<uint8_t>(*offset), fila.tipo);
    // The read gives text even without data, so a real 0 can be told from a missing one only by
    // asking here.
    if (!Leido(static_cast<uint8_t>(*bloque), static_cast<uint8_t>(*offset),
               TamanoTipo(fila.tipo))) {
      fila.valor = kNoLeido;
    }
  }
}

void Monitor::LeerZurs() {
  for (size_t i = 0; i < estado_.panel.SGDebugZur.size(); ++i) {
    ui_.processEvents();
    FilaZur& fila = estado_.panel.SGDebugZur[i];
    if (EnBlanco(fila[3])) continue;
    const int n = static_cast<int>(i + 1);
    fila[1] = LeerValorTipado(link::kBloqueEstadoZur, link::offsetEstadoZur(n), "BYTE");
    const int32_t s = util::intOr(fila[1], 0);
    // The fault bit is tested first and wins over the others. Otherwise 0, or text that is no
    // number, leaves the column empty, and a positive value gives OK.
    fila[2] = (s & link::kZurNoComunica) != 0 ? "NO COMUNICA" : s <= 0 ? "" : "OK";
    // Eight two-byte points go to columns 4 to 11: j = 3 is read 6 bytes past the board's offset
    // into column 7. A board that does not communicate gets dashes without a read.
    for (int j = 0; j < 8; ++j) {
      fila[static_cast<size_t>(j + 4)] =
          fila[2] == "NO COMUNICA"
              ? "-"
              : LeerValorTipado(link::kBloquePuntosZur,
                                static_cast<uint8_t>(link::offsetPuntosZur(n) + 2 * j),
                                "UNSIGNED INT");
    }
  }
}

void Monitor::LeerReg2Click() {
  LeerWatch();
  // LeerWatch may have stopped halfway because of closing, so the panel is left alone.
  if (estado_.cerrando) return;
  LeerZurs();
  PanelDepuracion& panel = estado_.panel;
  panel.LabelVersionbasic =
      LeerValorTipado(link::kBloqueControl, link::kOffsetVersionBasic, "BYTE");
  const int32_t v = util::intOr(LeerValorTipado(link::kBloqueControl, link::kOffsetEstado, "BYTE"),
                                kEstadoDesconocido);
  const std::string pc = LeerValorTipado(link::kBloqueControl, link::kOffsetPc, "LONG");
  // Both ranges must have been read; a valid state with an unread program counter counts as
  // unknown too.
  panel.EstadoLeido = Leido(link::kBloqueControl, link::kOffsetEstado, 1) &&
                      Leido(link::kBloqueControl, link::kOffsetPc, 4);
  // Bytes that did not come from the controller would show a state and a line it is not in.
  panel.LabelEstadoregulador = link::NombreEstado(panel.EstadoLeido ? v : kEstadoDesconocido);
  panel.BarraEstado3 = "Estado regulador: " + panel.LabelEstadoregulador;
  const int linea = estado_.ListaFinal == nullptr || !panel.EstadoLeido
                        ? 0
                        : compiler::LineaDeInstruccion(*estado_.ListaFinal, util::intOr(pc, 0));
  panel.PcTexto = panel.EstadoLeido ? pc : kNoLeido;
  panel.LineaPc = linea;
  panel.LabelPc = TextoPc(panel.PcTexto, linea);
  MarcarLineaActual(linea);
}

void Monitor::MarcarLineaActual(int linea) {
  // Outside step mode no line is marked as current, so an earlier mark is taken away.
  if (!estado_.pasoAPaso) {
    if (estado_.ultimaLineaMarcada > 0) ui_.PonerMarcaLinea(estado_.ultimaLineaMarcada, -1);
    return;
  }
  // On an unchanged line the gutter is left as it is and the caret is not pulled back while the
  // user moves around.
  if (linea == estado_.ultimaLineaMarcada) return;
  if (estado_.ultimaLineaMarcada > 0) ui_.PonerMarcaLinea(estado_.ultimaLineaMarcada, -1);
  estado_.ultimaLineaMarcada = linea;
  if (linea > 0) ui_.PonerMarcaLinea(linea, kGlyphLineaActual);
  if (control_.EsPuntoParada(linea)) ui_.IrALinea(linea);
}

void Monitor::InformacionRegulador() {
  try {
    calls_.MostrarInfoVLN2(estado_.PuertoDepurador, 0, estado_.CodigoDepurador);
  } catch (...) {
  }
}

}  // namespace veltra::debugger
