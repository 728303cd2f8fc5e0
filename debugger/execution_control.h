#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "debugger/debug_calls.h"
#include "debugger/debug_state.h"
#include "debugger/debug_ui.h"

namespace veltra::debugger {

// Stop, Run, Reset, "Paso a Paso", breakpoints and run to the next line: single writes into
// the controller's control area (block 7).
class ExecutionControl {
 public:
  static constexpr int kMaxPuntosParada = 5;

  ExecutionControl(EstadoDepurador& estado, DebugCalls& calls, DebugUi& ui)
      : estado_(estado), calls_(calls), ui_(ui) {}

  // The buttons act only while they are visible.
  void Stop();
  // While animating, breakpoints set or removed since they were last sent go to the
  // controller first, so that a line the user has just cleared does not stop it once more.
  void Run();
  // Releases "Paso a Paso" (no step-mode write), then resets the program counter.
  void Reset();
  // Acts on the state "Paso a Paso" already has (estado.pasoAPaso); the button toggles it
  // before, a menu click does not.
  void PasoAPasoClick();

  // F5 on an editor line with its text: clears the line's slot when the line is blank or
  // already set, else takes the first free slot ("El número máximo de puntos de parada es
  // de 5" when none is free).
  void AlternarPuntoParada(int linea, std::string_view textoLinea);
  bool EsPuntoParada(int linea) const;
  // Writes the five slots as instruction indices (SubirPuntosParada), clearing the flag.
  void SubirPuntosParada();

  // F6: run to the first instruction past the last marked line; only in step mode.
  void SiguienteInstruccion();
  // The instruction index F6 aims at from a source line.
  static int32_t IndiceSiguienteLinea(const std::vector<compiler::TCodigoFinal>* lista, int linea);

 private:
  void EscribirControl(uint8_t offset, uint8_t dato);
  void EscribirLong(uint8_t offset, int32_t valor);
  // Byte by byte, straight to the controller rather than through the library's queue.
  void EscribirLongDirecto(uint8_t offset, int32_t valor);
  std::array<int32_t, kMaxPuntosParada> IndicesPuntosParada() const;
  void EnviarPuntosCambiados();
  void QuitarMarca(int linea);

  EstadoDepurador& estado_;
  DebugCalls& calls_;
  DebugUi& ui_;
};

}  // namespace veltra::debugger
