/*
 * Checks the monitor that polls the controller while animation is on. BotonDepurarClick registers
 * the reads and starts animation; every Timer1Timer call is then one polling pass that sends
 * frames, turns the scripted memory into panel texts and watch values, and asks for the next tick.
 * No real timer runs, so the tests call the ticks by hand, and memory must be filled before the
 * tick that is to show it. The panel and flags in f.estado are shared with the control object,
 * which is how breakpoints toggled there get uploaded here.
 */
#include <gtest/gtest.h>

#include "link/memory_map.h"
#include "tests/debugger/debugger_fixture.h"

namespace veltra::debugger::testing {
namespace {

using std::chrono::milliseconds;
using Lectura = FakeDebugCalls::Lectura;

// The kind of a controller frame the monitor sent (0 identify, 1 read clock).
int Tipo(const link::Trama& t, bool rs) {
  // Frames with RS carry one more byte ahead of the kind; the scripted answers below are shifted
  // by one byte in the same way.
  return t[rs ? 4 : 3];
}

// Answers the frames of one kind with the given bytes (from byte 0), then runs one tick.
void TickConRespuesta(DebuggerFixture& f, bool rs, int tipo, const std::vector<uint8_t>& bytes) {
  // The lambda keeps a reference to bytes, so the caller's vector must outlive any later tick of
  // this fixture.
  f.responder = [&bytes, rs, tipo](link::Trama& t) -> int16_t {
    // Returning 0 leaves the other kind of request without an answer, which lets a test look at
    // one label at a time.
    if (Tipo(t, rs) != tipo) return 0;
    std::copy(bytes.begin(), bytes.end(), t.buffer.begin());
    return 1;
  };
  f.monitor->BotonDepurarClick(true);
  f.monitor->Timer1Timer();
}

TEST(Monitor, AnimarBeforeAnySearchShowsTheMessageAndStaysOff) {
  DebuggerFixture f;
  // With no codes in the list there is no controller to poll, so the button must refuse before it
  // registers a read or turns animation on.
  f.com->ListaCodigos.clear();
  f.monitor->BotonDepurarClick(true);
  EXPECT_EQ(f.ui.messages,
            std::vector<std::string>{"No esta conectado con el regulador\r\nF10 para conectar"});
  EXPECT_FALSE(f.estado.animando);
  EXPECT_FALSE(f.estado.panel.Label4Visible);
  EXPECT_TRUE(f.calls.lecturas.empty());
}

TEST(Monitor, RegistersZurBlocksThenWatchRowsThenTheStatusBytes) {
  DebuggerFixture f(false);
  f.model.SGZurs[1].tipo = "MODULAR";
  f.model.SGZurs[9].tipo = "NADA";
  f.monitor->CopiarZurs();
  // The blank row and the one whose offset is no number must be left out without stopping the rows
  // after them.
  f.model.SGDatos = {{"LONG", "CONTADOR", "", "3", "8", ""},
                     {"", "", "", "", "", ""},
                     {"CHAR", "C", "", "1", "$10", ""},
                     {"INT", "MAL", "", "2", "x", ""},
                     {"FLOAT", "F", "", "4", "300", ""}};
  f.monitor->BotonDepurarClick(true);
  EXPECT_TRUE(f.estado.animando);
  EXPECT_TRUE(f.calls.rellenar);
  EXPECT_EQ(f.calls.delay, 100);
  // A Zur row i reads 16 bytes at 16 * i in block 5 and one status byte at 16 + 25 * i in block
  // 10, so row 1 gives 16 and 41, and row 9 gives 144 and 241. In the watch rows "$10" is
  // hexadecimal 16, and offset 300 keeps its low eight bits, 44. The sizes follow the type: 4 for
  // LONG and FLOAT, 1 for CHAR.
  const std::vector<Lectura> esperadas = {
      {3, 7, 5, 16, 16, 0}, {3, 7, 10, 41, 1, 0}, {3, 7, 5, 144, 16, 0}, {3, 7, 10, 241, 1, 0},
      {3, 7, 3, 8, 4, 0},   {3, 7, 1, 16, 1, 0},  {3, 7, 4, 44, 4, 0},   {3, 7, 7, 5, 1, 0},
      {3, 7, 7, 0, 1, 0},   {3, 7, 7, 6, 4, 0}};
  EXPECT_EQ(f.calls.lecturas, esperadas);
}

TEST(Monitor, ReleasingUnregistersAndClearsTheMarkedLine) {
  DebuggerFixture f;
  f.monitor->BotonDepurarClick(true);
  EXPECT_EQ(f.calls.lecturas.back().tipo, 1);  // the RS flag
  f.estado.ultimaLineaMarcada = 12;
  f.estado.panel.LabelEstadoregulador = "RUN";
  f.monitor->BotonDepurarClick(false);
  EXPECT_FALSE(f.estado.animando);
  EXPECT_EQ(f.calls.quitadas, std::vector<uint8_t>{3});
  EXPECT_EQ(f.estado.panel.LabelEstadoregulador, "-");
  EXPECT_EQ(f.estado.panel.BarraEstado3, "Estado regulador: -");
  // Glyph -1 takes the mark off, and the remembered line returns to 0 so that no later step starts
  // from it.
  EXPECT_EQ(f.ui.marcas, (std::vector<std::pair<int, int>>{{12, -1}}));
  EXPECT_EQ(f.estado.ultimaLineaMarcada, 0);
}

TEST(Monitor, IntervalGrowsTo1200AndReturnsTo500WhenAnimationStops) {
  DebuggerFixture f;
  f.monitor->BotonDepurarClick(true);
  for (int i = 0; i < 5; ++i) f.monitor->Timer1Timer();
  // The interval starts at 500 and grows by 200 before each request; the fourth step would reach
  // 1300 and is held at 1200.
  EXPECT_EQ(f.ui.ticks,
            (std::vector<milliseconds>{milliseconds(700), milliseconds(900), milliseconds(1100),
                                       milliseconds(1200), milliseconds(1200)}));
  // Each tick stops the timer once before it asks for the next one.
  EXPECT_EQ(f.ui.paradas, 5);
  f.monitor->BotonDepurarClick(false);
  f.monitor->Timer1Timer();
  // The timer goes on after animation stops, at the short interval again.
  EXPECT_EQ(f.ui.ticks.back(), milliseconds(500));
  EXPECT_EQ(f.monitor->intervalo(), milliseconds(500));
}

TEST(Monitor, ClosingStopsTheTimerAndUnregisters) {
  DebuggerFixture f;
  f.monitor->BotonDepurarClick(true);
  f.estado.cerrando = true;
  f.monitor->Timer1Timer();
  // Closing is checked ahead of the polling: the timer is stopped and not asked for again, the
  // reads are unregistered once, and no frame goes out.
  EXPECT_TRUE(f.ui.ticks.empty());
  EXPECT_EQ(f.ui.paradas, 1);
  EXPECT_EQ(f.calls.quitadas.size(), 1u);
  EXPECT_TRUE(f.enviadas.empty());
}

// One clock answer and the text it must give; rs picks both the frame layout and the text format.
struct CasoReloj {
  const char* nombre;
  bool rs;
  std::vector<uint8_t> respuesta;  // from byte 0
  std::string texto;
};

class RelojMonitor : public ::testing::TestWithParam<CasoReloj> {};

TEST_P(RelojMonitor, ShowsTheClockAsTheLinkFormatsIt) {
  const CasoReloj& c = GetParam();
  DebuggerFixture f(c.rs);
  TickConRespuesta(f, c.rs, 1, c.respuesta);
  EXPECT_EQ(f.estado.panel.LabelHora, c.texto);
  EXPECT_EQ(f.estado.panel.LabelCodigoRegulador, "7");
  // This time belongs to the PC and not to the answer. It is updated even in RsMesCero, where the
  // clock label stays at "-".
  EXPECT_EQ(f.estado.panel.Label4, "Última actualización a las 10:20:30 (Hora PC)");
}

// After the leading bytes, two with RS and one without, come second, minute, hour, day, month,
// weekday and year since 1900. So 9, 7, 14, 5, 3, 5, 126 is Thursday 5 March 2026 at 14:07:09. RS
// pads with zeros and the other format does not. A weekday outside the week keeps the date and
// replaces the name, while a zero month in the RS answer discards the whole text.
INSTANTIATE_TEST_SUITE_P(
    Casos, RelojMonitor,
    ::testing::Values(
        CasoReloj{"RsJueves", true, {0, 0, 9, 7, 14, 5, 3, 5, 126}, "Jueves 05/03/2026 14:07:09"},
        CasoReloj{"RsDiaCero",
                  true,
                  {0, 0, 9, 7, 14, 5, 3, 0, 126},
                  "dia incorrecto 05/03/2026 14:07:09"},
        CasoReloj{"RsMesCero", true, {0, 0, 9, 7, 14, 5, 0, 5, 126}, "-"},
        CasoReloj{"Qc5Jueves", false, {0, 9, 7, 14, 5, 3, 5, 126}, "Jueves 5/3/2026 14:7:9"},
        CasoReloj{"Qc5DiaCero", false, {0, 9, 7, 14, 5, 3, 0, 126}, "sin dia 5/3/2026 14:7:9"},
        CasoReloj{"Qc5DiaNueve", false, {0, 9, 7, 14, 5, 3, 9, 126}, "sin dia 5/3/2026 14:7:9"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Monitor, BiosVersionTextsAndUnansweredRequestsLeaveLabels) {
  struct Caso {
    bool rs;
    std::vector<uint8_t> respuesta;
    std::string texto;
  };
  // The RS answer holds day, month and two-digit year, then four version digits. The other layout
  // prints its numbers unpadded, and a 0 in the first version byte leaves the label at "-".
  const std::vector<Caso> casos = {
      {true, {0, 0, 5, 3, 26, 1, 2, 3, 4}, "05/03/2026 - 1234"},
      {false, {0, 12, 4, 25, 2, 7, 0, 1}, "12/4/25   2 7 0 1"},
      {false, {0, 12, 4, 25, 0, 7, 0, 1}, "-"},
  };
  for (const Caso& c : casos) {
    DebuggerFixture f(c.rs);
    TickConRespuesta(f, c.rs, 0, c.respuesta);
    EXPECT_EQ(f.estado.panel.LabelVersBios, c.texto);
    EXPECT_EQ(f.estado.panel.LabelHora, "-");
    // The clock is asked first and gets no answer here; the identify request must still follow in
    // the same tick.
    ASSERT_EQ(f.enviadas.size(), 2u);
    EXPECT_EQ(Tipo(f.enviadas[0], c.rs), 1);
    EXPECT_EQ(Tipo(f.enviadas[1], c.rs), 0);
  }
}

TEST(Monitor, StateNamesAndNoComunica) {
  // Values without a name of their own, such as 6 and 255, read as no communication.
  const std::vector<std::pair<uint8_t, std::string>> casos = {
      {0, "STOP"},        {1, "RUN"},
      {2, "RESETEA PC"},  {5, "ERROR PC > NUM_INSTRUCCIONES"},
      {6, "No comunica"}, {255, "No comunica"}};
  for (const auto& [valor, nombre] : casos) {
    DebuggerFixture f;
    // In block 7, offset 0 is the run state and offset 5 the version shown as a plain number.
    f.calls.Poner(7, 0, valor, 1);
    f.calls.Poner(7, 5, 42, 1);
    f.monitor->BotonDepurarClick(true);
    f.monitor->Timer1Timer();
    EXPECT_EQ(f.estado.panel.LabelEstadoregulador, nombre);
    EXPECT_EQ(f.estado.panel.BarraEstado3, "Estado regulador: " + nombre);
    EXPECT_EQ(f.estado.panel.LabelVersionbasic, "42");
  }
}

TEST(Monitor, PcZeroShowsLineZeroAndPutsNoGlyph) {
  DebuggerFixture f;
  f.SetLista({3, 3, 4});
  f.estado.pasoAPaso = true;
  f.monitor->BotonDepurarClick(true);
  f.monitor->Timer1Timer();
  // The memory is still all zero, so the program counter is 0. Instructions count from 1, so it
  // belongs to no line, and no glyph may be put even with step mode down.
  EXPECT_EQ(f.estado.panel.LabelPc, "Instruccion 0 <-> Linea 0");
  EXPECT_TRUE(f.ui.gutter.empty());
  EXPECT_EQ(f.estado.panel.BarraEstado4, "PASO A PASO");
}

TEST(Monitor, StepModeMarksTheCurrentLineAndJumpsToBreakpoints) {
  DebuggerFixture f;
  f.SetLista({2, 0, 5, 9, 7});
  f.estado.pasoAPaso = true;
  f.estado.PuntosParada = {9, 0, 0, 0, 0};
  f.monitor->BotonDepurarClick(true);
  f.calls.Poner(7, 6, 3, 4);
  f.monitor->Timer1Timer();
  EXPECT_EQ(f.estado.panel.LabelPc, "Instruccion 3 <-> Linea 5");
  EXPECT_EQ(f.ui.gutter, (std::map<int, int>{{5, 1}}));
  EXPECT_TRUE(f.ui.saltos.empty());
  f.calls.Poner(7, 6, 5, 4);  // instruction 5 is line 7, but line 9 came before it
  f.monitor->Timer1Timer();
  EXPECT_EQ(f.estado.panel.LabelPc, "Instruccion 5 <-> Linea 9");
  EXPECT_EQ(f.ui.gutter, (std::map<int, int>{{9, 1}}));
  EXPECT_EQ(f.ui.saltos, std::vector<int>{9});
  EXPECT_EQ(f.estado.ultimaLineaMarcada, 9);
}

TEST(Monitor, NoGlyphRemainsWithStepModeUp) {
  DebuggerFixture f;
  f.SetLista({2, 4});
  f.estado.pasoAPaso = true;
  f.monitor->BotonDepurarClick(true);
  f.calls.Poner(7, 6, 2, 4);
  f.monitor->Timer1Timer();
  ASSERT_EQ(f.ui.gutter.size(), 1u);
  f.estado.pasoAPaso = false;
  f.monitor->Timer1Timer();
  EXPECT_TRUE(f.ui.gutter.empty());
  EXPECT_EQ(f.estado.panel.BarraEstado4, "");
  // The line number outlives its glyph once step mode is up.
  EXPECT_EQ(f.estado.ultimaLineaMarcada, 4);
}

TEST(Monitor, ZurRowsShowStatusAndPoints) {
  DebuggerFixture f;
  f.model.SGZurs[0].tipo = "MODULAR";
  f.model.SGZurs[1].tipo = "MODULAR";
  f.model.SGZurs[2].tipo = "MODULAR";
  f.monitor->CopiarZurs();
  // The status appears as a decimal number, so 0x21 is "33". Row 0 differs from row 1 by the 0x20
  // bit, which turns "OK" into "NO COMUNICA" and its points into "-", although 0x01 is set in
  // both.
  f.calls.Poner(10, 16, 0x21, 1);
  f.calls.Poner(10, 41, 0x01, 1);
  f.calls.Poner(10, 66, 0x00, 1);
  // Eight two-byte points starting at offset 16, which is row 1; they fill columns 4 to 11.
  for (int j = 0; j < 8; ++j) f.calls.Poner(5, static_cast<uint8_t>(16 + 2 * j), 1000 + j, 2);
  f.monitor->BotonDepurarClick(true);
  f.monitor->Timer1Timer();
  const auto& zur = f.estado.panel.SGDebugZur;
  ASSERT_EQ(zur.size(), 10u);
  EXPECT_EQ(zur[0][1], "33");
  EXPECT_EQ(zur[0][2], "NO COMUNICA");
  EXPECT_EQ(zur[0][4], "-");
  EXPECT_EQ(zur[0][11], "-");
  EXPECT_EQ(zur[1][2], "OK");
  EXPECT_EQ(zur[1][4], "1000");
  EXPECT_EQ(zur[1][11], "1007");
  EXPECT_EQ(zur[2][2], "");
  EXPECT_EQ(zur[3][1], "");  // no type: not read
}

TEST(Monitor, WatchRowsShowTypedValues) {
  DebuggerFixture f;
  f.model.SGDatos = {{"CHAR", "C", "", "1", "0", ""},  {"BYTE", "B", "", "1", "1", ""},
                     {"INT", "I", "", "2", "0", ""},   {"LONG", "L", "", "3", "0", ""},
                     {"FLOAT", "F", "", "4", "0", ""}, {"INT", "X", "", "2", "y", ""}};
  f.calls.Poner(1, 0, 0xFF, 1);
  f.calls.Poner(1, 1, 0xFF, 1);
  f.calls.Poner(2, 0, 0xFFFE, 2);
  f.calls.Poner(3, 0, 0xFFFFFFFD, 4);
  f.calls.Poner(4, 0, 0x40600000, 4);
  f.monitor->BotonDepurarClick(true);
  f.monitor->Timer1Timer();
  std::vector<std::string> valores;
  for (const auto& fila : f.model.SGDatos) valores.push_back(fila.valor);
  // The same byte 0xFF is -1 as CHAR and 255 as BYTE. INT and LONG are signed as well, 0x40600000
  // is 3.5 as an IEEE float and is shown with two decimals, and the row whose offset is no number
  // gets "-".
  EXPECT_EQ(valores, (std::vector<std::string>{"-1", "255", "-2", "-3", "3.50", "-"}));
}

TEST(Monitor, WhatWasNotReadShowsAsNotReadNotAsAValue) {
  DebuggerFixture f;
  f.SetLista({1, 2, 3});
  f.model.SGDatos = {{"LONG", "L", "", "3", "0", ""}, {"BYTE", "B", "", "1", "1", ""}};
  f.calls.Poner(3, 0, 7, 4);
  f.calls.Poner(1, 1, 9, 1);
  f.calls.Poner(7, 0, 1, 1);
  f.calls.Poner(7, 6, 2, 4);
  f.monitor->BotonDepurarClick(true);
  f.monitor->Timer1Timer();
  EXPECT_TRUE(f.estado.panel.EstadoLeido);
  EXPECT_EQ(f.estado.panel.LabelEstadoregulador, "RUN");
  EXPECT_EQ(f.model.SGDatos[0].valor, "7");

  // The LONG and the program counter stop coming: zeros in the cache are no RUN, no PC 0.
  f.calls.sinLeer = {{3, 0}, {7, 6}};
  f.monitor->Timer1Timer();
  // The fake memory still holds 7 here, so the "?" comes from the range being reported as unread
  // and not from the bytes.
  EXPECT_EQ(f.model.SGDatos[0].valor, "?");
  EXPECT_EQ(f.model.SGDatos[1].valor, "9");
  EXPECT_FALSE(f.estado.panel.EstadoLeido);
  // The state byte was still read as 1, but one unread status range is enough to stop the panel
  // from claiming RUN.
  EXPECT_EQ(f.estado.panel.LabelEstadoregulador, "No comunica");
  EXPECT_EQ(f.estado.panel.PcTexto, "?");
  EXPECT_EQ(f.estado.panel.LineaPc, 0);
  EXPECT_EQ(f.estado.panel.LabelPc, "Instruccion ? <-> Linea 0");
}

TEST(Monitor, ChangedBreakpointsAreUploadedOnTheFirstTick) {
  DebuggerFixture f;
  f.SetLista({1, 2, 3});
  f.control.AlternarPuntoParada(3, "x = 1");
  f.monitor->BotonDepurarClick(true);
  f.monitor->Timer1Timer();
  EXPECT_FALSE(f.estado.puntosCambiados);
  ASSERT_EQ(f.calls.escrituras.size(), 5u);
  EXPECT_EQ(f.calls.escrituras[0], (FakeDebugCalls::Escritura{"cola", 7, 92, {3, 0, 0, 0}}));
  f.monitor->Timer1Timer();
  EXPECT_EQ(f.calls.escrituras.size(), 5u);
}

TEST(Monitor, InformacionReguladorOpensTheLibraryWindow) {
  DebuggerFixture f;
  f.monitor->InformacionRegulador();
  EXPECT_EQ(f.calls.infos, 1);
}

}  // namespace
}  // namespace veltra::debugger::testing
