// The IDE's controller side through libDriverQ5.so against simulated controllers on a
// pseudo-terminal: the communications window, the debug panel and the editors as a user
// drives them.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "busdriver/driverq5.h"
#include "compiler/final_code.h"
#include "debugger/debug_calls.h"
#include "link/bus_calls.h"
#include "shell/comunicaciones_window.h"
#include "shell/debug_panel.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/editor_marks.h"
#include "shell/ide_debugger.h"
#include "shell/main_window.h"
#include "shell/trend_window.h"
#include "sim/simulation.h"
#include "sim/zur_unit.h"
#include "tests/shell/scripted_answers.h"
#include "tests/support/host_port.h"
#include "tests/support/recording_ui.h"
#include "tests/support/temp_dir.h"
#include "util/ini_file.h"

namespace veltra::testing {
namespace {

using namespace std::chrono_literals;

// The ZUR units of the example project: unit 0 with two logic inputs and two logic outputs,
// unit 1 with an analog input.
const std::vector<sim::ZurConfig> kZursDeposito = {{0, {2, 2, 1, 1}}, {1, {3, 0, 0, 0}}};

class ControllerE2e : public ::testing::Test {
 protected:
  void TearDown() override {
    window.reset();
    simulation.reset();
    link::FlagAbortar = false;
  }

  // A simulated line with controller 1 on a port of its own and the IDE on it.
  void start(bool rs, const std::vector<sim::ZurConfig>& zurs = {}, int esperaRs = 300) {
    port = NextHostPort();
    ASSERT_LE(port, 16);
    simulation = std::make_unique<sim::Simulation>(rs ? sim::LinkKind::Rs : sim::LinkKind::Qc5,
                                                   std::vector<sim::ControllerConfig>{{1, false}},
                                                   sim::LineOptions{}, zurs);
    MapHostPort(port, simulation->SlavePath());
    dir.write("veltra.ini", "[parametros]\nTipoPuerto=" + std::string(rs ? "0" : "1") +
                                "\nPuerto=" + std::to_string(port - 1) +
                                "\nReintentos=1\nInicio_Basic=16384\nInicio_Bios=57344\n"
                                "ESPERAQ5=3\nESPERARS=" +
                                std::to_string(esperaRs) +
                                "\nPrimerRegulador=1\nUltimoRegulador=1\nCodigoRegulador=1\n"
                                "[Main]\nayuda=help/\nMostrarColumnas=NO\n");
    shell::ShellPaths paths;
    paths.programFolder = dir.path();
    paths.settingsFile = dir / "veltra.ini";
    window = std::make_unique<shell::MainWindow>(
        paths, &ui, nullptr,
        shell::ControllerCalls{&link::DriverQ5(), &debugger::DriverQ5Debug(), VersionDLL()});
    window->resize(1400, 900);
    window->show();
    window->comunicaciones()->askText = ScriptedAnswers(answers);
    window->debugger()->askText = ScriptedAnswers(answers);
    // A message box of the library would wait for a click: it is read and closed.
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
          libraryMessages.push_back(box->text().toStdString());
          box->done(QMessageBox::Ok);
        }
      }
    });
    closer.start();
  }

  template <typename F>
  auto devices(F f) {
    return simulation->Locked([&](sim::Simulation::Devices d) { return f(d); });
  }
  uint32_t memory(uint8_t bloque, uint8_t offset, int n) {
    return devices([&](sim::Simulation::Devices d) {
      const auto b = d.bus.Find(1)->block(bloque);
      uint32_t v = 0;
      for (int i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(b[static_cast<size_t>(offset + i)]) << (8 * i);
      return v;
    });
  }
  int state() { return static_cast<int>(memory(7, 0, 1)); }

  static bool waitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    return QTest::qWaitFor(condition, milliseconds);
  }

  // "Transferir" with `inside` acting on the shown window, which closes when it returns.
  void transferir(const std::function<void(shell::TFComunicaciones&)>& inside) {
    window->runComunicaciones = [inside](shell::TFComunicaciones& w) {
      w.show();
      inside(w);
      if (w.isVisible()) w.close();
    };
    window->IrAComunicaciones();
  }

  // Acts on the communications window once it is up modally; it closes when `keys` return.
  void onModal(std::function<void(shell::TFComunicaciones&)> keys) {
    auto* poll = new QTimer(window.get());
    QObject::connect(poll, &QTimer::timeout, [poll, keys] {
      auto* w = qobject_cast<shell::TFComunicaciones*>(QApplication::activeModalWidget());
      if (w == nullptr) return;
      poll->stop();
      poll->deleteLater();
      keys(*w);
      if (w->isVisible()) w->close();
    });
    poll->start(20);
  }

  QString celda(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
  }
  int filaWatch(const QString& nombre) {
    QTableWidget* grid = window->debugPanel()->sgDatos();
    for (int r = 0; r < grid->rowCount(); ++r)
      if (celda(grid, r, 1) == nombre) return r;
    return -1;
  }
  QString valorWatch(const QString& nombre) {
    const int r = filaWatch(nombre);
    return r < 0 ? QString() : celda(window->debugPanel()->sgDatos(), r, 5);
  }
  int instruccionDeLinea(int linea) {
    return compiler::InstruccionDeLinea(window->compiler().resultado().ListaFinal, linea);
  }
  shell::IdeDebugger& dbg() { return *window->debugger(); }

  TempDir dir;
  RecordingUi ui;
  int port = 0;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<shell::MainWindow> window;
  std::deque<QString> answers;
  QTimer closer;
  std::vector<std::string> libraryMessages;
};

constexpr const char* kContador =
    "DIM N AS BYTE\r\n"
    "N = 0\r\n"
    "WHILE 1 = 1\r\n"
    "  N = N + 1\r\n"
    "WEND\r\n";

TEST_F(ControllerE2e, FromTheKeyboardF10ReturnFindsEscHandsOverAndRunStartsTheProgram) {
  start(true);
  dir.write("p.kvx", "[CONFIG]\r\nCodigo=5\r\nComms=0\r\nTipo=RS\r\n[BASIC]\r\nNumFicheros=0\r\n");
  window->project().FicheroProyecto = (dir / "p.kvx").string();
  shell::EditorForm* form = window->editors()->newDocument();
  form->editor()->setText(QString::fromUtf8(kContador));
  form->editor()->setModified(false);
  window->compilarExecute();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  // F10, Return on the focused search button (the input box answers 1), Esc.
  answers = {QStringLiteral("1")};
  bool found = false;
  onModal([&](shell::TFComunicaciones& w) {
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    found = w.listaCodigos()->count() == 1;
    QTest::keyClick(&w, Qt::Key_Escape);
  });
  QTest::keyClick(window.get(), Qt::Key_F10);
  EXPECT_TRUE(found);
  EXPECT_FALSE(window->comunicaciones()->isVisible());
  EXPECT_EQ(dbg().estado().PuertoDepurador, port);
  EXPECT_EQ(dbg().estado().CodigoDepurador, 1);
  util::IniFile kvx;
  util::IniFile::load(dir / "p.kvx", kvx);
  EXPECT_EQ(kvx.value("CONFIG", "Codigo"), "1");
  EXPECT_EQ(kvx.value("CONFIG", "Comms"), std::to_string(port));

  // F10, Return searches, Return on "Grabar programa" transfers; the window closes itself.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  answers = {QStringLiteral("1")};
  onModal([&](shell::TFComunicaciones& w) {
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.btnCambioPrograma());
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
  });
  QTest::keyClick(window.get(), Qt::Key_F10);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Equipo programado"});
  EXPECT_FALSE(window->comunicaciones()->isVisible());

  window->action(QStringLiteral("DebuggerStop"))->trigger();
  ASSERT_TRUE(waitFor([&] { return state() == 0; }));
  const uint32_t pc = memory(7, 6, 4);
  window->action(QStringLiteral("DebuggerRun"))->trigger();
  ASSERT_TRUE(waitFor([&] { return state() == 1 && memory(7, 6, 4) != pc; }));
  EXPECT_TRUE(libraryMessages.empty());
}

// What ./run.sh shows and README.md walks through: the example project on a controller with
// its two ZUR units behind a KMX.
TEST_F(ControllerE2e, TheWalkThroughOnTheExampleProject) {
  start(false, kZursDeposito);
  std::filesystem::copy(VELTRA_RESOURCES_DIR "/ejemplos/deposito", dir / "deposito");
  window->openCommandLine({QString::fromStdString((dir / "deposito/deposito.kvx").string())});
  shell::EditorForm* form = window->editors()->active();
  ASSERT_NE(form, nullptr);
  QsciScintilla* ed = form->editor();
  ASSERT_TRUE(ed->text(9).contains(QStringLiteral("NIVEL = SONDA_NIVEL / 10")));
  ASSERT_NE(filaWatch(QStringLiteral("NIVEL")), -1);
  ASSERT_NE(filaWatch(QStringLiteral("ARRANQUES")), -1);

  // F9 compiles; F10 finds controller 1 and transfers.
  window->action(QStringLiteral("compilar"))->trigger();
  ASSERT_FALSE(window->comunicaciones()->com().Imagen->vacia());
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    w.BtnCambioProgramaClick();
  });
  ASSERT_EQ(ui.messages, std::vector<std::string>{"Equipo programado"});

  // "Run", then "Animar": RUN, live variables and ZUR points.
  devices([](sim::Simulation::Devices d) { return d.bus.FindZur(1)->SetInput(1, 1000); });
  window->action(QStringLiteral("VerDepuracion"))->trigger();
  window->debugPanel()->botonRun()->click();
  window->debugPanel()->botonDepurar()->click();
  ASSERT_TRUE(waitFor([&] {
    return window->statusPanel(3)->text() == QStringLiteral("Estado regulador: RUN") &&
           valorWatch(QStringLiteral("NIVEL")) == QStringLiteral("100");
  }));
  QTableWidget* zur = window->debugPanel()->sgDebugZur();
  ASSERT_TRUE(waitFor([&] { return celda(zur, 1, 4) == QStringLiteral("1000"); }));
  EXPECT_EQ(celda(zur, 1, 3), QStringLiteral("MODULAR"));

  // A breakpoint on the line that reads the level stops the program there.
  ed->setCursorPosition(9, 0);
  window->action(QStringLiteral("TglBreakPoint"))->trigger();
  ASSERT_TRUE(waitFor([&] { return state() == 0 && dbg().estado().panel.LineaPc == 10; }));
  EXPECT_EQ(memory(7, 6, 4), static_cast<uint32_t>(instruccionDeLinea(10)));

  // "Paso a Paso" marks the line; F6 moves one line.
  window->debugPanel()->botonPasoAPaso()->click();
  ASSERT_TRUE(waitFor([&] { return shell::EditorMarks::hasGlyph(ed, 10); }));
  window->action(QStringLiteral("TglBreakPoint"))->trigger();  // the breakpoint goes
  window->action(QStringLiteral("DebuggerSiguienteInst"))->trigger();
  ASSERT_TRUE(waitFor([&] { return shell::EditorMarks::hasGlyph(ed, 11) && state() == 0; }));
  EXPECT_FALSE(shell::EditorMarks::hasGlyph(ed, 10));

  // F6's Run sent the cleared slot straight before it; an upload the last refresh queued
  // may still land after it, and the next refresh clears the slot again.
  ASSERT_TRUE(waitFor([&] { return memory(7, 92, 4) == 0; }));

  // Back to running freely; "Modificar Valor" gives ARRANQUES a value the program counts on.
  window->debugPanel()->botonPasoAPaso()->click();
  ASSERT_TRUE(waitFor([&] {
    return state() == 1 && memory(7, 14, 1) == 0 && memory(7, 92, 4) == 0;
  })) << "state "
      << state() << ", step mode " << memory(7, 14, 1) << ", breakpoint " << memory(7, 92, 4)
      << ", run-to " << memory(7, 112, 4) << ", pc " << memory(7, 6, 4) << " (line 11 at "
      << instruccionDeLinea(11) << ", line 12 at " << instruccionDeLinea(12) << ")";
  window->debugPanel()->sgDatos()->setCurrentCell(filaWatch(QStringLiteral("ARRANQUES")), 5);
  answers = {QStringLiteral("41")};
  window->debugPanel()->modificarValor()->trigger();
  ASSERT_TRUE(waitFor([&] { return memory(3, 0, 4) == 41; }));
  // The low float: the pump starts after its 30-second delay and counts one start more.
  devices([](sim::Simulation::Devices d) {
    d.bus.FindZur(0)->SetInput(2, 1);
    d.bus.Find(1)->Advance(31s);
    return 0;
  });
  ASSERT_TRUE(waitFor([&] { return valorWatch(QStringLiteral("ARRANQUES")) == "42"; }))
      << "ARRANQUES " << memory(3, 0, 4) << ", state " << state() << ", step mode "
      << memory(7, 14, 1) << ", pc " << memory(7, 6, 4) << ", grid "
      << valorWatch(QStringLiteral("ARRANQUES")).toStdString();
  EXPECT_EQ(devices([](sim::Simulation::Devices d) { return d.bus.FindZur(0)->point(5); }), 1)
      << "the pump's output";

  // The trend plot moves with the ticks.
  window->action(QStringLiteral("Tendencia"))->trigger();
  QLineSeries* nivel = dbg().trendWindow()->series(QStringLiteral("NIVEL"));
  ASSERT_NE(nivel, nullptr);
  const qsizetype puntos = nivel->count();
  ASSERT_TRUE(waitFor([&] { return nivel->count() >= puntos + 2; }));
  EXPECT_EQ(nivel->at(nivel->count() - 1).y(), 100);
  EXPECT_TRUE(libraryMessages.empty());
}

TEST_F(ControllerE2e, ABreakpointRemovedJustBeforeRunDoesNotStopTheProgramAgain) {
  start(true);
  shell::EditorForm* form = window->editors()->newDocument();
  form->editor()->setText(QString::fromUtf8(kContador));
  form->editor()->setModified(false);
  window->compilarExecute();
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    w.BtnCambioProgramaClick();
  });
  ASSERT_EQ(ui.messages, std::vector<std::string>{"Equipo programado"});
  window->action(QStringLiteral("DebuggerRun"))->trigger();
  window->debugPanel()->botonDepurar()->click();
  // A breakpoint on the counting line stops the program there once a refresh has sent it.
  form->editor()->setCursorPosition(3, 0);
  window->action(QStringLiteral("TglBreakPoint"))->trigger();
  const auto indice = static_cast<uint32_t>(instruccionDeLinea(4));
  ASSERT_TRUE(waitFor([&] { return state() == 0 && memory(7, 92, 4) == indice; }));
  // Removed and Run at once, before any refresh: the slot is clear before the Run arrives.
  window->action(QStringLiteral("TglBreakPoint"))->trigger();
  window->action(QStringLiteral("DebuggerRun"))->trigger();
  EXPECT_EQ(memory(7, 92, 4), 0u);
  ASSERT_TRUE(waitFor([&] { return state() == 1; }));
  // Two refreshes later the program counter still moves.
  for (int i = 0; i < 2; ++i) {
    const std::string pc = dbg().estado().panel.PcTexto;
    ASSERT_TRUE(waitFor([&] { return dbg().estado().panel.PcTexto != pc; })) << pc;
  }
  EXPECT_EQ(state(), 1);
}

TEST_F(ControllerE2e, AnUnpluggedControllerEndsTheTransferWithItsMessageAndNeverFreezes) {
  start(true, {}, 50);
  shell::EditorForm* form = window->editors()->newDocument();
  form->editor()->setText(QString::fromUtf8(kContador));
  form->editor()->setModified(false);
  window->compilarExecute();
  int ticks = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
  heartbeat.start(100);
  transferir([&](shell::TFComunicaciones& w) {
    // The short wait that keeps the failing transfer quick may miss an answer on a busy
    // machine: the search is tried again then.
    for (int i = 0; i < 5 && w.listaCodigos()->count() == 0; ++i) {
      answers = {QStringLiteral("1")};
      w.BtnDireccionClick();
    }
    ASSERT_EQ(w.listaCodigos()->count(), 1);
    ui.messages.clear();                     // a search that missed said so
    simulation->line().SetFaults(1.0, 0.0);  // the cable is pulled
    ticks = 0;
    w.BtnCambioProgramaClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.btnCambioPrograma()->isEnabled());
    EXPECT_TRUE(w.btnSalir()->isEnabled());
  });
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Error no se puede transferir el programa"});
  EXPECT_GT(ticks, 20) << "the event loop kept running";
  EXPECT_TRUE(window->comunicaciones()->btnCambioPrograma()->isEnabled());  // closing enabled them
}

TEST_F(ControllerE2e, SalirStopsATransferOnADeadLine) {
  start(true);
  shell::EditorForm* form = window->editors()->newDocument();
  form->editor()->setText(QString::fromUtf8(kContador));
  form->editor()->setModified(false);
  window->compilarExecute();
  answers = {QStringLiteral("1")};
  const auto t0 = std::chrono::steady_clock::now();
  transferir([&](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    simulation.reset();  // the simulator is gone
    QTimer::singleShot(1500, w.btnSalir(), &QPushButton::click);
    w.BtnCambioProgramaClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 15s);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(link::FlagAbortar);
}

TEST_F(ControllerE2e, AKilledSimulatorWhileAnimatingShowsNoComunica) {
  start(true);
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) { w.BtnDireccionClick(); });
  window->debugPanel()->botonDepurar()->click();
  ASSERT_TRUE(waitFor([&] {
    return window->statusPanel(3)->text().startsWith(QStringLiteral("Estado regulador: ")) &&
           window->statusPanel(3)->text() != QStringLiteral("Estado regulador: -") &&
           window->statusPanel(3)->text() != QStringLiteral("Estado regulador: No comunica");
  }));
  simulation.reset();
  EXPECT_TRUE(waitFor(
      [&] {
        return window->statusPanel(3)->text() == QStringLiteral("Estado regulador: No comunica");
      },
      60000));
  // Still answering: the animation can be switched off.
  window->debugPanel()->botonDepurar()->click();
  EXPECT_FALSE(dbg().estado().animando);
}

}  // namespace
}  // namespace veltra::testing
