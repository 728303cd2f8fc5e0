// The debugger engines through libDriverQ5.so against a simulated controller running a
// compiled program on a pseudo-terminal.
#include "tests/debugger/debugger_session.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "compiler/compiler.h"
#include "debugger/execution_control.h"
#include "debugger/monitor.h"
#include "debugger/watch_list.h"
#include "link/controller_link.h"
#include "sim/simulation.h"

namespace veltra::debugger::testing {
namespace {

using namespace std::chrono_literals;

// Lines 2 to 4 are straight code; the loop counts for ever.
constexpr const char* kPrograma =
    "CONTADOR = 0\n"
    "X = 1\n"
    "X = 2\n"
    "X = 3\n"
    "WHILE 1 = 1\n"
    "CONTADOR = CONTADOR + 1\n"
    "WEND\n";

TEST(DebuggerSession, ARunningProgramShowsRunAndAMovingPc) {
  DebuggerSession s;
  s.Load(kPrograma);
  s.monitor->BotonDepurarClick(true);
  ASSERT_TRUE(s.estado.animando);
  s.control.Reset();
  ASSERT_TRUE(s.TickUntil([&] { return s.estado.panel.LabelEstadoregulador == "RUN"; }));
  // Keeps one PC text and waits for another: RUN alone could be shown without the program
  // advancing.
  const std::string pc = s.estado.panel.PcTexto;
  EXPECT_TRUE(s.TickUntil([&] { return s.estado.panel.PcTexto != pc; }));
  EXPECT_EQ(s.estado.panel.LabelVersionbasic, "3");
  // A dash would mean that the label has not been filled from the controller.
  EXPECT_NE(s.estado.panel.LabelHora, "-");
  EXPECT_NE(s.estado.panel.LabelVersBios, "-");
  s.control.Stop();
  EXPECT_TRUE(s.TickUntil([&] { return s.estado.panel.LabelEstadoregulador == "STOP"; }));
  s.monitor->BotonDepurarClick(false);
}

TEST(DebuggerSession, ABreakpointStopsTheControllerOnItsLine) {
  DebuggerSession s;
  s.Load(kPrograma);
  // The breakpoint is set before the animation begins, so it is still waiting to be uploaded when
  // the first tick comes.
  s.control.AlternarPuntoParada(6, "CONTADOR = CONTADOR + 1");
  s.monitor->BotonDepurarClick(true);
  const int32_t indice = compiler::InstruccionDeLinea(s.lista, 6);
  // An unused breakpoint place reads 0, so with an index of 0 the wait below would be satisfied
  // before any upload.
  ASSERT_GT(indice, 0);
  // The first tick uploads the breakpoints through the library's queue.
  ASSERT_TRUE(s.TickUntil([&] { return s.ControlLong(92) == static_cast<uint32_t>(indice); }));
  s.control.Reset();
  ASSERT_TRUE(s.TickUntil([&] {
    return s.estado.panel.LabelEstadoregulador == "STOP" &&
           s.estado.panel.PcTexto == std::to_string(indice);
  }));
  EXPECT_EQ(s.estado.panel.LineaPc, 6);
  EXPECT_EQ(s.estado.panel.LabelPc, "Instruccion " + std::to_string(indice) + " <-> Linea 6");
  // Run goes on from the breakpoint and stops there again after one pass of the loop.
  const uint32_t contador = s.Memory(3, 0, 4);
  s.control.Run();
  ASSERT_TRUE(s.TickUntil([&] { return s.Memory(3, 0, 4) == contador + 1; }));
  EXPECT_TRUE(s.TickUntil([&] { return s.estado.panel.LabelEstadoregulador == "STOP"; }));
}

TEST(DebuggerSession, StepModeAdvancesOneInstructionPerRunAndMarksItsLine) {
  DebuggerSession s;
  s.Load(kPrograma);
  s.monitor->BotonDepurarClick(true);
  s.estado.pasoAPaso = true;
  s.control.PasoAPasoClick();
  s.control.Reset();  // releases the button, the controller keeps its step mode
  s.estado.pasoAPaso = true;
  s.control.PasoAPasoClick();
  ASSERT_TRUE(s.TickUntil([&] { return s.estado.panel.LabelEstadoregulador == "STOP"; }));
  const int inicioX = compiler::InstruccionDeLinea(s.lista, 2);
  const int finX = compiler::InstruccionDeLinea(s.lista, 5) - 1;
  uint32_t pc = s.ControlLong(6);
  ASSERT_LT(pc, static_cast<uint32_t>(inicioX));
  // Ends at finX because each step is expected to reach pc + 1, which holds for straight code but
  // not for the loop's jump.
  while (pc + 1 <= static_cast<uint32_t>(finX)) {
    s.control.Run();
    const uint32_t siguiente = pc + 1;
    // Both conditions are needed: the panel may still say STOP from the step before.
    ASSERT_TRUE(s.TickUntil([&] {
      return s.estado.panel.PcTexto == std::to_string(siguiente) &&
             s.estado.panel.LabelEstadoregulador == "STOP";
    })) << pc;
    pc = siguiente;
    const int linea = compiler::LineaDeInstruccion(s.lista, static_cast<int>(pc));
    EXPECT_EQ(s.estado.panel.LineaPc, linea);
    // Comparing the whole map shows that the mark moved; one left behind on an earlier line would
    // be a second entry.
    EXPECT_EQ(s.ui.gutter, (std::map<int, int>{{linea, 1}}));
  }
  EXPECT_EQ(s.estado.panel.LineaPc, 4);
  EXPECT_EQ(s.Memory(2, 0, 2), 2u);  // "X = 3" is not done yet: its store is the next step
}

TEST(DebuggerSession, AModifiedVariableIsReadBackChanged) {
  DebuggerSession s;
  // The slot needs its name first, since the next call marks the variable by name.
  s.model.SGFloat[2].nombre = "CAUDAL";
  MarcarVariableDepuracion(s.model, "CAUDAL");
  s.Load(kPrograma);
  s.monitor->BotonDepurarClick(true);
  // Waits for the first value from the controller, so that the change below is seen as a change.
  ASSERT_TRUE(s.TickUntil([&] { return s.model.SGDatos[0].valor == "0.00"; }));
  WatchList watch(s.estado, s.model, DriverQ5Debug(), s.ui);
  // Queues the text that the user would type when asked for the new value.
  s.ui.respuestas = {"12.5"};
  watch.ModificarValor(1);
  EXPECT_TRUE(s.TickUntil([&] { return s.model.SGDatos[0].valor == "12.50"; }));
  // Slot 2 of the four-byte floats is at offset 8 of block 4. 12.5 is 1.5625 * 2^3, which as an
  // IEEE single is 0x41480000.
  EXPECT_EQ(s.Memory(4, 8, 4), 0x41480000u);
}

}  // namespace
}  // namespace veltra::debugger::testing
