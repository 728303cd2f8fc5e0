/*
 * Turns the debugger's buttons into writes to the controller's control block. Single bytes go out
 * through EscribirByteRegulador, while the monitor's breakpoint upload uses EscribirMemoriaVLN2,
 * whose writes may wait in the library's queue. Breakpoints are held as source lines in the shared
 * state, 0 being a free slot, and become instruction indices only when sent. A change to them just
 * raises puntosCambiados; the next monitor tick or a Run while animating sends them.
 */
#include "debugger/execution_control.h"

#include <algorithm>

#include "compiler/final_code.h"
#include "link/memory_map.h"
#include "util/ini_file.h"

namespace veltra::debugger {

namespace {

constexpr std::chrono::milliseconds kEsperaPasoAPaso{50};
constexpr std::chrono::milliseconds kEsperaSiguiente{100};

}  // namespace

// The library's result is dropped, so callers cannot tell whether the byte arrived.
void ExecutionControl::EscribirControl(uint8_t offset, uint8_t dato) {
  try {
    calls_.EscribirByteRegulador(estado_.PuertoDepurador, estado_.rs, estado_.CodigoDepurador,
                                 link::kBloqueControl, offset, dato);
  } catch (...) {
    // A library fault counts as no answer: the monitor shows the unchanged state.
  }
}

void ExecutionControl::EscribirLong(uint8_t offset, int32_t valor) {
  // Unsigned, so that the shifts also split a negative value cleanly. The lowest byte goes first:
  // 258 becomes 2, 1, 0, 0.
  const auto v = static_cast<uint32_t>(valor);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  try {
    calls_.EscribirMemoriaVLN2(estado_.PuertoDepurador, 0, estado_.CodigoDepurador,
                               link::kBloqueControl, offset, 4, bytes);
  } catch (...) {
  }
}

void ExecutionControl::QuitarMarca(int linea) {
  if (linea > 0) ui_.PonerMarcaLinea(linea, -1);
}

void ExecutionControl::Stop() {
  if (estado_.botonesVisibles) EscribirControl(link::kOffsetEstado, link::kOrdenStop);
}

void ExecutionControl::EscribirLongDirecto(uint8_t offset, int32_t valor) {
  const auto v = static_cast<uint32_t>(valor);
  // Four separate writes, lowest byte at the lowest offset: 300 puts 44 at offset, 1 at offset + 1
  // and 0 in the other two.
  for (uint8_t i = 0; i < 4; ++i) {
    EscribirControl(static_cast<uint8_t>(offset + i), static_cast<uint8_t>(v >> (8 * i)));
  }
}

void ExecutionControl::Run() {
  if (!estado_.botonesVisibles) return;
  if (estado_.animando) EnviarPuntosCambiados();
  EscribirControl(link::kOffsetEstado, link::kOrdenRun);
}

void ExecutionControl::EnviarPuntosCambiados() {
  // Straight writes: the monitor's queued upload could still wait in the library when the
  // Run arrives, so only what went straight counts as known. Only the slots that differ from
  // it cost exchanges.
  const auto indices = IndicesPuntosParada();
  for (size_t i = 0; i < indices.size(); ++i) {
    // With nothing sent before, all five slots go out. If 12, 0, 0, 0, 0 was sent and line one has
    // been cleared since, only the first slot is written.
    if (estado_.PuntosEnviados && (*estado_.PuntosEnviados)[i] == indices[i]) continue;
    EscribirLongDirecto(link::kOffsetsBreakpoint[i], indices[i]);
  }
  estado_.PuntosEnviados = indices;
}

void ExecutionControl::Reset() {
  if (!estado_.botonesVisibles) return;
  estado_.pasoAPaso = false;
  ui_.panelChanged();
  EscribirControl(link::kOffsetEstado, link::kOrdenResetPc);
}

void ExecutionControl::PasoAPasoClick() {
  if (!estado_.botonesVisibles) {
    QuitarMarca(estado_.ultimaLineaMarcada);
    estado_.ultimaLineaMarcada = 0;
    return;
  }
  // Asks the next monitor tick to upload the breakpoints again.
  estado_.puntosCambiados = true;
  EscribirControl(link::kOffsetPasoAPaso, link::kModoPasoAPaso);
  if (estado_.pasoAPaso) {
    EscribirControl(link::kOffsetPasoAPaso, link::kModoPasoAPaso);
    return;
  }
  QuitarMarca(estado_.ultimaLineaMarcada);
  EscribirControl(link::kOffsetPasoAPaso, link::kModoLibre);
  // The queue runs on both sides of the pause, and Run checks the buttons again because they may
  // have been hidden meanwhile.
  ui_.processEvents();
  ui_.wait(kEsperaPasoAPaso);
  ui_.processEvents();
  Run();
}

bool ExecutionControl::EsPuntoParada(int linea) const {
  return linea != 0 && std::find(estado_.PuntosParada.begin(), estado_.PuntosParada.end(), linea) !=
                           estado_.PuntosParada.end();
}

void ExecutionControl::AlternarPuntoParada(int linea, std::string_view textoLinea) {
  estado_.puntosCambiados = true;
  auto& slots = estado_.PuntosParada;
  // A blank line without a breakpoint also comes this way: nothing is found, nothing is cleared.
  if (util::trimBlanks(textoLinea).empty() || EsPuntoParada(linea)) {
    const auto it = std::find(slots.begin(), slots.end(), linea);
    if (linea != 0 && it != slots.end()) *it = 0;
    ui_.repaintLine(linea);
    return;
  }
  // Slots are not closed up after a removal: with 10, 0, 30, 0, 0 the next line goes into the
  // second.
  const auto libre = std::find(slots.begin(), slots.end(), 0);
  if (libre == slots.end()) {
    ui_.showMessage("El número máximo de puntos de parada es de 5");
  } else {
    *libre = linea;
  }
  ui_.repaintLine(linea);
}

std::array<int32_t, ExecutionControl::kMaxPuntosParada> ExecutionControl::IndicesPuntosParada()
    const {
  std::array<int32_t, kMaxPuntosParada> indices{};
  for (size_t i = 0; i < indices.size(); ++i) {
    // Each index keeps its slot's position, because slot i is written to kOffsetsBreakpoint[i]. A
    // free slot, or no compiled list, gives 0.
    const int32_t linea = estado_.PuntosParada[i];
    indices[i] = linea == 0 || estado_.ListaFinal == nullptr
                     ? 0
                     : compiler::InstruccionDeLinea(*estado_.ListaFinal, linea);
  }
  return indices;
}

void ExecutionControl::SubirPuntosParada() {
  // Lowered before the slots are read, so a later change raises it again and gets its own upload.
  // PuntosEnviados stays as it is, since these writes may still be queued.
  estado_.puntosCambiados = false;
  const auto indices = IndicesPuntosParada();
  for (size_t i = 0; i < indices.size(); ++i) EscribirLong(link::kOffsetsBreakpoint[i], indices[i]);
}

int32_t ExecutionControl::IndiceSiguienteLinea(const std::vector<compiler::TCodigoFinal>* lista,
                                               int linea) {
  if (lista == nullptr || lista->empty()) return 1;
  for (size_t k = 0; k < lista->size(); ++k) {
    if ((*lista)[k].Linea > linea) return static_cast<int32_t>(k + 1);
  }
  return static_cast<int32_t>(lista->size() + 1);
}

void ExecutionControl::SiguienteInstruccion() {
  if (!estado_.botonesVisibles || !estado_.pasoAPaso) return;
  // With no line marked this is 0, and the target is the first instruction that has a positive
  // line.
  const int linea = estado_.ultimaLineaMarcada;
  const int32_t indice = IndiceSiguienteLinea(estado_.ListaFinal, linea);
  // The target goes straight to the controller, byte by byte while it stands in step mode:
  // a write queued with the library's worker may still wait there when Run arrives, and the
  // controller would take one step and keep the target to stop at later, unasked.
  EscribirLongDirecto(link::kOffsetEjecutarHasta, indice);
  ui_.wait(kEsperaSiguiente);
  Run();
  // The line shown is the one the run starts from, not the target's.
  estado_.panel.BarraEstado4 =
      "F6 a instruccion " + std::to_string(indice) + " linea " + std::to_string(linea);
  ui_.panelChanged();
}

}  // namespace veltra::debugger
