/*
 * Drives the window that talks to the controller against a fake bus, from the search for a code to
 * programming, setting the clock and closing. transferir opens the window and runs the test's
 * lambda on it; checks after that call see what closing has passed on to the debugger, the project
 * and the settings file. A search takes the code from answers, so this has to be filled
 * beforehand. Tests of the controller buttons search first, because the buttons stay hidden until
 * a controller is found.
 */
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "shell/debug_panel.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "tests/shell/controller_fixture.h"
#include "util/atomic_write.h"
#include "util/ini_file.h"

namespace veltra::testing {
namespace {

using link::testing::FakeBus;

class ComunicacionesWindow : public ControllerFixture {};

// Compares whole lines, so a text ending in "Reintento: 1" is not found in one ending in
// "Reintento: 12".
bool hasLine(QPlainTextEdit* pane, const QString& line) {
  return pane->toPlainText().split(QLatin1Char('\n')).contains(line);
}

TEST_F(ComunicacionesWindow, CreationShowsTheSettingsTheVersionAndNoControllerButtons) {
  makeWindow(false);
  shell::TFComunicaciones& w = com();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" Versión DLL: 1.39"));
  EXPECT_EQ(w.btnDireccion()->text(), QStringLiteral("Buscar  regulador:1"));
  EXPECT_TRUE(w.qc5()->isChecked());
  EXPECT_EQ(w.puerto()->currentText(), QStringLiteral("COM1"));
  // isHidden tells a widget hidden on purpose from one that cannot be seen merely because its
  // window is closed, which isVisible would not.
  EXPECT_TRUE(w.panelLogs()->isHidden());
  EXPECT_TRUE(w.btnScanCodes()->isHidden());
  for (QWidget* c :
       {static_cast<QWidget*>(w.btnCambioPrograma()), static_cast<QWidget*>(w.btnCambioCodigo()),
        static_cast<QWidget*>(w.btnPonHora()), static_cast<QWidget*>(w.ponerEnHora())}) {
    EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
  }
  // F9 shows the logs at twice the height and hides them again at the height before.
  const int height = w.height();
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_FALSE(w.panelLogs()->isHidden());
  EXPECT_EQ(w.height(), 2 * height);
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_TRUE(w.panelLogs()->isHidden());
  EXPECT_EQ(w.height(), height);
}

TEST_F(ComunicacionesWindow, TheLogPanelNeverHangsBelowTheScreen) {
  makeWindow(false);
  shell::TFComunicaciones& w = com();
  w.show();
  // The window frame is known only once the window is on screen, so the wait comes before any
  // geometry is read.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect area = w.screen()->availableGeometry();
  const int height = w.height();
  // If the doubled window did not fit, no position could keep it whole. A small screen therefore
  // ends the test with this text instead of a misleading failure. The frame is measured because
  // height() leaves out the title bar.
  ASSERT_LE(2 * w.frameGeometry().height(), area.height()) << "the screen is too small to tell";
  // Near the bottom edge: the doubled window moves up and stays whole.
  w.move(area.left(), area.bottom() - w.frameGeometry().height());
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_EQ(w.height(), 2 * height);
  EXPECT_LE(w.frameGeometry().bottom(), area.bottom());
  EXPECT_GE(w.frameGeometry().top(), area.top());
  // Hiding the logs again only halves it, where it stands.
  const int top = w.frameGeometry().top();
  QTest::keyClick(&w, Qt::Key_F9);
  EXPECT_EQ(w.height(), height);
  EXPECT_EQ(w.frameGeometry().top(), top);
  w.hide();
}

TEST_F(ComunicacionesWindow, ASearchListsTheControllerShowsItsButtonsAndRoutesTheLogs) {
  makeWindow(true, 2);
  answers = {QStringLiteral("1")};
  transferir([this](shell::TFComunicaciones& w) {
    EXPECT_EQ(w.focusWidget(), w.btnDireccion());  // so Return searches
    w.BtnDireccionClick();
    ASSERT_EQ(w.listaCodigos()->count(), 1);
    EXPECT_EQ(w.listaCodigos()->item(0)->text(), QStringLiteral("Detectado Regulador - código: 1"));
    // The search button also shows the result: its caption changes from "Buscar  regulador:1" to
    // the code found.
    EXPECT_EQ(w.btnDireccion()->text(), QStringLiteral("Regulador: 1"));
    for (QWidget* c :
         {static_cast<QWidget*>(w.btnCambioPrograma()), static_cast<QWidget*>(w.btnCambioCodigo()),
          static_cast<QWidget*>(w.btnPonHora()), static_cast<QWidget*>(w.ponerEnHora())}) {
      EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    }
    // Focus moves on from the search button, so the next Return starts the transfer.
    EXPECT_EQ(w.focusWidget(), w.btnCambioPrograma());
    EXPECT_TRUE(hasLine(w.listaTextos(), QStringLiteral("Petición tipo Regulador código: 1 - "
                                                        "Reintento: 2")));
    EXPECT_EQ(w.pie(0)->text(), QStringLiteral("Codigo: 1"));
    EXPECT_TRUE(w.progreso()->isHidden());
  });
  // The code found is also kept in the settings file, under the same section as the port.
  EXPECT_EQ(iniValue(dir / "veltra.ini", "parametros", "CodigoRegulador"), "1");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ComunicacionesWindow, NothingFoundTellsSoAndEveryOpeningStartsWithAnEmptyList) {
  makeWindow();
  // Drops every request, so code 1 never answers and the search ends with its message.
  bus->drop = [](FakeBus::Kind, uint16_t) { return true; };
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) { w.BtnDireccionClick(); });
  EXPECT_EQ(ui.messages, std::vector<std::string>{"No se ha detectado regulador"});
  // The bus answers again and a controller is connected, yet the second opening must show nothing
  // from the first: no codes, no controller buttons, no log lines.
  bus->drop = nullptr;
  conectar();
  transferir([](shell::TFComunicaciones& w) {
    EXPECT_EQ(w.listaCodigos()->count(), 0);
    EXPECT_TRUE(w.btnCambioPrograma()->isHidden());
    EXPECT_TRUE(w.listaTextos()->toPlainText().isEmpty());
  });
}

TEST_F(ComunicacionesWindow, GrabarProgramaTransfersTheCompiledImageAndCloses) {
  makeWindow(true, 3);
  shell::EditorForm* form = window->editors()->newDocument();
  form->editor()->setText(
      QStringLiteral("DIM X AS BYTE\r\nX = 1\r\nWHILE 1 = 1\r\n  X = X + 1\r\nWEND\r\n"));
  // Compiling has to come before the window opens, as the transfer takes its program from
  // com().com().Imagen.
  window->compilarExecute();
  const compiler::ImagenPrograma& imagen = *com().com().Imagen;
  ASSERT_FALSE(imagen.vacia());
  answers = {QStringLiteral("1")};
  transferir([this](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    // With the box ticked the clock is set as part of the same transfer, and one message at the
    // end reports both.
    w.ponerEnHora()->setChecked(true);
    w.BtnCambioProgramaClick();
    EXPECT_FALSE(w.isVisible());  // it closes itself when done
    // The summary keeps the blocks; the detailed log shows the scan that followed.
    EXPECT_TRUE(hasLine(w.memo1(), QStringLiteral("Bloque Posicion: 4000 - Reintento: 1")));
    EXPECT_TRUE(hasLine(w.listaTextos(),
                        QStringLiteral("Petición tipo Regulador código: 1 - Reintento: 1")));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Tiempo total ")));
  });
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Equipo programado, fecha y hora actualizadas."});
  const FakeBus::Controller* c = bus->Find(1);
  const auto image = imagen.imagen();
  // The flash has to hold the image from InicioImagen onwards. The first four bytes are left out
  // of the comparison on both sides.
  EXPECT_TRUE(
      std::equal(image.begin() + 4, image.end(), c->flash.begin() + imagen.InicioImagen + 4));
  EXPECT_GE(bus->count[FakeBus::Kind::SetClock], 1);
}

// The controller is found first, so the program is the only thing lacking. The window closes
// itself even though nothing was transferred.
TEST_F(ComunicacionesWindow, WithoutACompiledProgramTheTransferSaysSoAndCloses) {
  makeWindow();
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    w.BtnCambioProgramaClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{"Programa sin compilar\r\nF9 en la pantalla principal"});
}

TEST_F(ComunicacionesWindow, PonerEnHoraSetsTheClockFromItsButton) {
  makeWindow(false);
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) {
    // No program is compiled in this test, so setting the clock does not depend on one.
    w.BtnDireccionClick();
    w.BitBtnPonHoraClick();
  });
  EXPECT_EQ(bus->count[FakeBus::Kind::SetClock], 1);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Fecha y hora actualizadas"});
}

TEST_F(ComunicacionesWindow, SalirStopsALongScanBetweenTwoRequests) {
  makeWindow();
  bus->drop = [this](FakeBus::Kind kind, uint16_t) {
    // A click lands in the event queue, as a user's would, while code 1 goes unanswered.
    if (kind == FakeBus::Kind::Identify) {
      // A zero timer fires when events are next handled, so the click can only arrive if the scan
      // lets the event queue run between two requests.
      QTimer::singleShot(0, com().btnSalir(), &QPushButton::click);
    }
    return true;
  };
  answers = {QStringLiteral("0")};  // code 0 scans 1 to 255
  transferir([](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    EXPECT_FALSE(w.isVisible());
  });
  // A scan that went on would add 2, 3 and so on up to 255.
  EXPECT_EQ(bus->identified, std::vector<uint16_t>{1});
  EXPECT_TRUE(link::FlagAbortar);
  EXPECT_TRUE(ui.messages.empty());  // the scan ended before "No se ha detectado regulador"
}

TEST_F(ComunicacionesWindow, EscHandsThePortAndCodeOnAndWritesThemIntoTheOpenProject) {
  makeWindow();
  // Comms starts at 0, which differs from the port chosen below, so the check afterwards proves
  // that the value was rewritten.
  dir.write("p.kvx", "[CONFIG]\r\nCodigo=1\r\nComms=0\r\nTipo=RS\r\n[BASIC]\r\nNumFicheros=0\r\n");
  window->project().FicheroProyecto = (dir / "p.kvx").string();
  com().puerto()->setCurrentIndex(2);
  answers = {QStringLiteral("1")};
  transferir([](shell::TFComunicaciones& w) {
    w.BtnDireccionClick();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
  });
  // Index 2 in the list is the third port. The settings file keeps the index, 2, while the
  // debugger and the project's Comms get the port number, 3; the two differ by one.
  EXPECT_EQ(dbg().estado().PuertoDepurador, 3);
  EXPECT_EQ(dbg().estado().CodigoDepurador, 1);
  EXPECT_EQ(iniValue(dir / "p.kvx", "CONFIG", "Codigo"), "1");
  EXPECT_EQ(iniValue(dir / "p.kvx", "CONFIG", "Comms"), "3");
  EXPECT_EQ(iniValue(dir / "p.kvx", "CONFIG", "Tipo"), "RS");  // the rest of the file stays
  EXPECT_EQ(iniValue(dir / "veltra.ini", "parametros", "Puerto"), "2");
  EXPECT_FALSE(window->debugPanel()->botonRun()->isHidden());
}

TEST_F(ComunicacionesWindow, ClosingWithNoControllerHidesTheControllerButtons) {
  makeWindow();
  conectar();
  // Makes sure the buttons were showing beforehand, since buttons hidden all along would let the
  // test pass for nothing.
  ASSERT_FALSE(window->debugPanel()->botonRun()->isHidden());
  // The window opens and closes without a search. That counts as having no controller, even though
  // one was connected before.
  transferir([](shell::TFComunicaciones&) {});
  shell::DebugPanel* p = window->debugPanel();
  for (QPushButton* b :
       {p->botonRun(), p->botonStop(), p->botonReset(), p->botonPasoAPaso(), p->refrescaEeprom()}) {
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
  }
  EXPECT_FALSE(window->action(QStringLiteral("DebuggerRun"))->isEnabled());
  // Without a project open only the settings change.
  EXPECT_TRUE(window->project().FicheroProyecto.empty());
}

TEST_F(ComunicacionesWindow, ASecondF10WhileTheWindowIsUpDoesNothing) {
  makeWindow();
  // Called while the first opening is still running, so the call is nested in it. It has to return
  // without opening anything, and the count stays at 1.
  transferir([this](shell::TFComunicaciones&) { window->IrAComunicaciones(); });
  EXPECT_EQ(comunicacionesShown, 1);
}

TEST_F(ComunicacionesWindow, AModifiedProjectIsOfferedGuardarComoFirst) {
  makeWindow();
  dir.write("p.kvx", "[CONFIG]\r\nCodigo=1\r\n[BASIC]\r\nNumFicheros=0\r\n");
  window->project().FicheroProyecto = (dir / "p.kvx").string();
  int asked = 0;
  window->askProjectFile = [&](shell::MainWindow::ProjectDialog kind, const QString&) {
    EXPECT_EQ(kind, shell::MainWindow::ProjectDialog::GuardarComo);
    ++asked;
    return QString();  // cancelled
  };
  // Typing into an editor is enough to mark the project as modified, which is what brings up the
  // question.
  window->editors()->newDocument()->editor()->setText(QStringLiteral("X = 1\r\n"));
  ui.answer = true;
  transferir([](shell::TFComunicaciones&) {});
  EXPECT_EQ(ui.questions, std::vector<std::string>{"El proyecto se ha modificado. ¿ Guardar ?"});
  EXPECT_EQ(asked, 1);
  // Yes led to the file dialog, but cancelling there saved nothing, so the flag stays set. The
  // transfer is not held up by it.
  EXPECT_TRUE(window->project().ProyectoModificado);
  EXPECT_EQ(comunicacionesShown, 1);  // the window opens after the question
}

TEST_F(ComunicacionesWindow, TheLinkTypeAndPortFollowTheControls) {
  makeWindow();
  com().qc5()->click();
  // The click stores the link type at once, before transferir opens the window. The debugger's rs
  // and the project's TipoComms are looked at only after it has closed.
  EXPECT_EQ(iniValue(dir / "veltra.ini", "parametros", "TipoPuerto"), "1");
  EXPECT_FALSE(com().com().esRS());
  transferir([](shell::TFComunicaciones& w) { w.puerto()->setCurrentIndex(4); });
  // The list index is stored as it is: entry 4, counted from 0.
  EXPECT_EQ(iniValue(dir / "veltra.ini", "parametros", "Puerto"), "4");
  EXPECT_FALSE(dbg().estado().rs);
  EXPECT_EQ(window->project().TipoComms, "Q5");
}

TEST_F(ComunicacionesWindow, AyudaOpensTheTransferHelpPage) {
  makeWindow();
  QUrl opened;
  // Replaces the opening of the page, so the test catches the address and no browser starts.
  com().openUrl = [&](const QUrl& url) { opened = url; };
  com().btnAyuda()->click();
  EXPECT_EQ(opened,
            QUrl::fromLocalFile(QString::fromStdString((dir / "help/Transferir.html").string())));
}

}  // namespace
}  // namespace veltra::testing
