/*
 * Drives the fixture's control object through its run, stop, reset, step and breakpoint commands
 * and compares what reached the fake calls object, write by write and in order. Each test, or each
 * table row, builds its own fixture, sets flags and line numbers directly in f.estado, issues
 * commands, then reads back that state and the recorded writes and marks. Direct byte writes and
 * queued four-byte writes are kept in the same list, so a comparison also fixes which path a value
 * took.
 */
#include <gtest/gtest.h>

#include "tests/debugger/debugger_fixture.h"

namespace veltra::debugger::testing {
namespace {

using Escritura = FakeDebugCalls::Escritura;
using std::chrono::milliseconds;

// One byte sent by the direct path to block 7, which the commands here write to.
Escritura Byte(uint16_t offset, uint8_t dato) {
  return {"byte", 7, offset, {dato}};
}
// Bytes go low first, so Cola(92, 4) expects {4, 0, 0, 0} at offset 92.
Escritura Cola(uint16_t offset, uint32_t v) {
  return {"cola",
          7,
          offset,
          {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
           static_cast<uint8_t>(v >> 24)}};
}

TEST(ExecutionControl, CommandsWriteTheStateByteOnlyWhileVisible) {
  DebuggerFixture f(false);
  f.control.Stop();
  f.control.Run();
  f.control.Reset();
  // Offset 0 takes the command itself: 0 for Stop, 1 for Run, 2 for Reset.
  EXPECT_EQ(f.calls.escrituras, (std::vector<Escritura>{Byte(0, 0), Byte(0, 1), Byte(0, 2)}));
  EXPECT_FALSE(f.calls.ultimoRs);
  f.estado.botonesVisibles = false;
  f.control.Stop();
  f.control.Run();
  f.control.Reset();
  // Step mode is put down so that the next call can be dropped for no other reason than the hidden
  // buttons; with step mode up it would be ignored anyway.
  f.estado.pasoAPaso = true;
  f.control.SiguienteInstruccion();
  EXPECT_EQ(f.calls.escrituras.size(), 3u);
}

TEST(ExecutionControl, ResetReleasesStepModeWithoutAStepModeWrite) {
  DebuggerFixture f;
  f.estado.pasoAPaso = true;
  f.control.Reset();
  EXPECT_FALSE(f.estado.pasoAPaso);
  // One write in all: the flag is dropped in the shared state, and nothing goes to offset 14,
  // where the step button writes.
  EXPECT_EQ(f.calls.escrituras, std::vector<Escritura>{Byte(0, 2)});
  EXPECT_TRUE(f.calls.ultimoRs);
}

TEST(ExecutionControl, PasoAPasoDownAndUpSequences) {
  DebuggerFixture f;
  f.estado.pasoAPaso = true;
  f.control.PasoAPasoClick();
  EXPECT_EQ(f.calls.escrituras, (std::vector<Escritura>{Byte(14, 2), Byte(14, 2)}));
  EXPECT_TRUE(f.estado.puntosCambiados);
  // Emptied so that the next comparison holds the release sequence alone.
  f.calls.escrituras.clear();
  f.estado.ultimaLineaMarcada = 8;
  f.estado.pasoAPaso = false;
  f.control.PasoAPasoClick();
  // Going up writes 2 and then 0 to offset 14 and ends with a Run. The wait is recorded apart from
  // the writes, so the test fixes its length but not its place among them.
  EXPECT_EQ(f.calls.escrituras, (std::vector<Escritura>{Byte(14, 2), Byte(14, 0), Byte(0, 1)}));
  EXPECT_EQ(f.ui.esperas, std::vector<milliseconds>{milliseconds(50)});
  EXPECT_EQ(f.ui.marcas, (std::vector<std::pair<int, int>>{{8, -1}}));
  EXPECT_EQ(f.estado.ultimaLineaMarcada, 8);
}

TEST(ExecutionControl, PasoAPasoHiddenOnlyClearsTheMark) {
  DebuggerFixture f;
  f.estado.botonesVisibles = false;
  f.estado.ultimaLineaMarcada = 4;
  f.control.PasoAPasoClick();
  EXPECT_TRUE(f.calls.escrituras.empty());
  EXPECT_EQ(f.ui.marcas, (std::vector<std::pair<int, int>>{{4, -1}}));
  EXPECT_EQ(f.estado.ultimaLineaMarcada, 0);
}

TEST(ExecutionControl, BreakpointTableToggles) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<int, std::string>> pulsaciones;
    // Source lines by slot, where 0 is a free slot.
    std::array<int32_t, 5> tabla;
    size_t mensajes;
  };
  // In FreedSlotIsReused the table goes {4}, {4, 5}, {0, 5} and then {9, 5}: a new line takes the
  // first free slot, and the others don't move up. In SixKeepFive the sixth press finds no free
  // slot, so it leaves the table alone and shows the message.
  const std::vector<Caso> casos = {
      {"TwiceOnALine", {{4, "x = 1"}, {4, "x = 1"}}, {0, 0, 0, 0, 0}, 0},
      {"BlankLineAddsNothing", {{4, "   "}}, {0, 0, 0, 0, 0}, 0},
      {"BlankLineRemovesASetOne", {{4, "x = 1"}, {4, ""}}, {0, 0, 0, 0, 0}, 0},
      {"FreedSlotIsReused", {{4, "a"}, {5, "b"}, {4, "a"}, {9, "c"}}, {9, 5, 0, 0, 0}, 0},
      {"SixKeepFive",
       {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}, {6, "f"}},
       {1, 2, 3, 4, 5},
       1},
  };
  for (const Caso& c : casos) {
    DebuggerFixture f;
    for (const auto& [linea, texto] : c.pulsaciones) f.control.AlternarPuntoParada(linea, texto);
    EXPECT_EQ(f.estado.PuntosParada, c.tabla) << c.nombre;
    EXPECT_EQ(f.ui.messages.size(), c.mensajes) << c.nombre;
    if (c.mensajes > 0) {
      EXPECT_EQ(f.ui.messages[0], "El número máximo de puntos de parada es de 5");
    }
    // A press repaints its line and raises the changed flag even when the table ends up as it was.
    EXPECT_EQ(f.ui.repintadas.size(), c.pulsaciones.size()) << c.nombre;
    EXPECT_TRUE(f.estado.puntosCambiados) << c.nombre;
  }
}

TEST(ExecutionControl, UploadSendsInstructionIndicesAndZeroForLinesWithoutCode) {
  DebuggerFixture f;
  // Position in this list, counted from 1, is the instruction number, and the value is its source
  // line; 0 marks an instruction with no line.
  f.SetLista({0, 3, 3, 6, 8});
  f.estado.PuntosParada = {6, 0, 4, 3, 8};
  f.estado.puntosCambiados = true;
  f.control.SubirPuntosParada();
  EXPECT_FALSE(f.estado.puntosCambiados);
  EXPECT_EQ(f.calls.escrituras, (std::vector<Escritura>{Cola(92, 4), Cola(96, 0), Cola(100, 0),
                                                        Cola(104, 2), Cola(108, 5)}));
}

TEST(ExecutionControl, ToggledTwiceSendsZeroOnUpload) {
  DebuggerFixture f;
  f.SetLista({1, 2});
  f.control.AlternarPuntoParada(2, "y = 2");
  f.control.AlternarPuntoParada(2, "y = 2");
  f.control.SubirPuntosParada();
  // The full table of five slots is sent even when it is empty again, since a slot left out would
  // keep its old breakpoint in the controller.
  ASSERT_EQ(f.calls.escrituras.size(), 5u);
  EXPECT_EQ(f.calls.escrituras[0], Cola(92, 0));
}

TEST(ExecutionControl, RunWhileAnimatingSendsTheChangedSlotsStraightBeforeItself) {
  DebuggerFixture f;
  f.SetLista({1, 2, 3});
  f.control.AlternarPuntoParada(2, "y = 2");
  f.control.AlternarPuntoParada(3, "z = 3");
  f.control.Run();  // not animating: breakpoints wait for the monitor
  EXPECT_EQ(f.calls.escrituras, std::vector<Escritura>{Byte(0, 1)});
  // The first Run while animating: nothing went straight yet, so every slot goes.
  f.estado.animando = true;
  f.calls.escrituras.clear();
  f.control.Run();
  // Five slots of four bytes each plus the Run make 21, so index 4 opens the second slot and index
  // 20 is the command.
  ASSERT_EQ(f.calls.escrituras.size(), 21u);
  EXPECT_EQ(f.calls.escrituras[0], Byte(92, 2));
  EXPECT_EQ(f.calls.escrituras[4], Byte(96, 3));
  EXPECT_EQ(f.calls.escrituras[20], Byte(0, 1));
  // Nothing changed since: Run alone.
  f.calls.escrituras.clear();
  f.control.Run();
  EXPECT_EQ(f.calls.escrituras, std::vector<Escritura>{Byte(0, 1)});
  // Removed, and already queued by a refresh that may not have gone out: it still goes
  // straight before the Run.
  f.control.AlternarPuntoParada(2, "y = 2");
  f.control.SubirPuntosParada();
  f.calls.escrituras.clear();
  f.control.Run();
  EXPECT_EQ(f.calls.escrituras, (std::vector<Escritura>{Byte(92, 0), Byte(93, 0), Byte(94, 0),
                                                        Byte(95, 0), Byte(0, 1)}));
}

TEST(ExecutionControl, RunToNextLineIndexRule) {
  struct Caso {
    std::vector<int> lineas;
    int actual;
    int32_t indice;
  };
  const std::vector<Caso> casos = {
      {{}, 5, 1},
      {{2, 0, 5, 5, 7}, 0, 1},
      {{2, 0, 5, 5, 7}, 2, 3},
      {{2, 0, 5, 5, 7}, 5, 5},
      {{2, 0, 5, 5, 7}, 7, 6},
  };
  for (const Caso& c : casos) {
    DebuggerFixture f;
    f.SetLista(c.lineas);
    f.estado.pasoAPaso = true;
    f.estado.ultimaLineaMarcada = c.actual;
    f.control.SiguienteInstruccion();
    // The target is written straight, before the Run that uses it.
    const auto v = static_cast<uint32_t>(c.indice);
    EXPECT_EQ(f.calls.escrituras,
              (std::vector<Escritura>{Byte(112, static_cast<uint8_t>(v)),
                                      Byte(113, static_cast<uint8_t>(v >> 8)),
                                      Byte(114, static_cast<uint8_t>(v >> 16)),
                                      Byte(115, static_cast<uint8_t>(v >> 24)), Byte(0, 1)}))
        << c.actual;
    EXPECT_EQ(f.ui.esperas, std::vector<milliseconds>{milliseconds(100)});
    EXPECT_EQ(f.estado.panel.BarraEstado4, "F6 a instruccion " + std::to_string(c.indice) +
                                               " linea " + std::to_string(c.actual));
  }
}

TEST(ExecutionControl, RunToNextLineIgnoredWithStepModeUp) {
  DebuggerFixture f;
  f.SetLista({1, 2});
  f.control.SiguienteInstruccion();
  EXPECT_TRUE(f.calls.escrituras.empty());
  // The status text stays empty too, so the command returns before it computes a target.
  EXPECT_EQ(f.estado.panel.BarraEstado4, "");
}

}  // namespace
}  // namespace veltra::debugger::testing
