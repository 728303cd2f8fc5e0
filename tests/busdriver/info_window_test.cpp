// The diagnostics window in a Qt GUI application: its grids, texts and the timed refresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "busdriver/driverq5.h"
#include "sim/simulation.h"
#include "tests/busdriver/bus_lines.h"

namespace veltra::busdriver {
namespace {

// A cell without an item gives "", so the row keeps one entry per column and comparisons stay
// positional.
QStringList Row(QTableWidget* g, int r) {
  QStringList out;
  for (int c = 0; c < g->columnCount(); ++c) out << (g->item(r, c) ? g->item(r, c)->text() : "");
  return out;
}

QStringList Header(QTableWidget* g) {
  QStringList out;
  for (int c = 0; c < g->columnCount(); ++c) out << g->horizontalHeaderItem(c)->text();
  return out;
}

TEST(BusInfoWindow, ShowsRequestsAndMergedBlocksAndFollowsTheRefreshes) {
  int argc = 1;
  char name[] = "veltra-test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  sim::Simulation line(sim::LinkKind::Rs, {{1, false}}, {});
  setenv("DRIVERQ5_COM3", line.SlavePath().c_str(), 1);
  // Changes offset 5 of block 7 inside the simulated controller, under its lock. The library can
  // learn of it just by reading the line again.
  const auto poke = [&](uint8_t value) {
    line.Locked([&](sim::Simulation::Devices& d) {
      return d.bus.Find(1)->Write(7, 5, std::vector<uint8_t>{value});
    });
  };
  poke(9);
  // Ranges 0-3 and 4-5 touch and total 6 bytes, so Peticiones shows two rows while Lecturas shows
  // one block of size 6.
  AnadirLecturaVLN2(3, 0, 1, 7, 0, 4, 1, nullptr);
  AnadirLecturaVLN2(3, 0, 1, 7, 4, 2, 1, nullptr);
  // The cache must hold 9 before the window opens, or the first text read from Lecturas could lack
  // it.
  ASSERT_TRUE(testing::Eventually([] { return LeerVLN2_Byte(3, 0, 1, 7, 5) == 9; }));

  QString caption, label;
  QStringList escrituras, peticiones, lecturas;
  int peticionesRows = 0, lecturasRows = 0;
  QString before, after;
  QTimer watch;
  // Bounds the wait below. Without it, a refresh that never came would keep the modal window open
  // and MostrarInfoVLN2 from returning.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Queued before the blocking call at the end, so it runs in the window's event loop, when the
  // dialog is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    caption = w->windowTitle();
    auto* e = w->findChild<QTableWidget*>("Escrituras");
    auto* p = w->findChild<QTableWidget*>("Peticiones");
    auto* l = w->findChild<QTableWidget*>("Lecturas");
    ASSERT_TRUE(e && p && l);
    escrituras = Header(e);
    peticiones = Header(p) + Row(p, 0) + Row(p, 1);
    peticionesRows = p->rowCount();
    lecturas = Header(l) + Row(l, 0);
    lecturasRows = l->rowCount();
    before = l->item(0, 4)->text();
    // Poked after the first text was taken, so a later difference must come from a refresh while
    // the window is open.
    poke(77);
    // The window's own 500 ms timer redraws Lecturas from the cache.
    QObject::connect(&watch, &QTimer::timeout, [&, w, l] {
      after = l->item(0, 4)->text();
      // Closes on the first change or at the deadline. In the latter case the old text stays in
      // after and the check on 77 fails.
      if (after != before || std::chrono::steady_clock::now() > deadline) {
        label = w->findChild<QLabel*>("Label3")->text();
        w->close();
      }
    });
    watch.start(50);
  });
  MostrarInfoVLN2(3, 0, 0);
  // The timer's slot holds plain pointers to the dialog and its grid, so it must not fire again
  // once the window is done.
  watch.stop();

  EXPECT_EQ(caption, "Puerto comm3");
  EXPECT_EQ(escrituras, QStringList({"Num Vln", "Bloque", "@ base", "Tamaño bloque", "Valor"}));
  EXPECT_EQ(peticionesRows, 2);
  EXPECT_EQ(peticiones, QStringList({"Num Vln", "Bloque", "@ base", "Tamaño bloque", "1", "7",
                                     "0 - 0x0000", "4", "1", "7", "4 - 0x0004", "2"}));
  EXPECT_EQ(lecturasRows, 1);
  EXPECT_EQ(lecturas,
            QStringList({"Num Vln", "Bloque", "@ base", "Tamaño bloque", "Valores (decimal)", "1",
                         "7", "0 - 0x0000", "6", "0,0,0,0,0,9"}));
  EXPECT_EQ(before, "0,0,0,0,0,9");
  EXPECT_EQ(after, "0,0,0,0,0,77");
  EXPECT_TRUE(label.startsWith("Listado de bloques pedidos al regulador ")) << label.toStdString();
}

}  // namespace
}  // namespace veltra::busdriver
