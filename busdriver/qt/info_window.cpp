// TFVentanaInfo: the modal "Memoria Regulador" window, part of the Qt module.
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "busdriver/info_tables.h"
#include "busdriver/qt/gui.h"

namespace {

using veltra::busdriver::FuenteInfo;
using veltra::busdriver::InfoVentana;
using veltra::busdriver::TablaInfo;

constexpr int kRefrescoMs = 500;

// A title panel; clicking the first one closes the window.
class Panel : public QLabel {
 public:
  Panel(const QString& texto, QDialog* ventana, bool cierra)
      : QLabel(texto), ventana_(ventana), cierra_(cierra) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setFrameShape(QFrame::Panel);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    if (cierra_) ventana_->close();
  }

 private:
  QDialog* ventana_;
  bool cierra_;
};

// An alto of 0 leaves the height free for the layout to stretch. The grid is created without a
// parent; adding it to the dialog's layout hands over its ownership.
QTableWidget* Rejilla(const char* nombre, int alto) {
  auto* g = new QTableWidget;
  g->setObjectName(nombre);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(16);
  g->horizontalHeader()->setDefaultSectionSize(80);
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  if (alto > 0) g->setFixedHeight(alto);
  return g;
}

// Also refreshes a grid that is already filled: setRowCount drops surplus rows, and setItem takes
// ownership of the new item and deletes the one it replaces. The counts are set first because
// setItem needs the cell to exist.
void Llenar(QTableWidget* g, const TablaInfo& t) {
  g->setColumnCount(static_cast<int>(t.cabecera.size()));
  QStringList cabecera;
  for (const auto& c : t.cabecera) cabecera << QString::fromStdString(c);
  g->setHorizontalHeaderLabels(cabecera);
  g->setRowCount(static_cast<int>(t.filas.size()));
  for (int r = 0; r < static_cast<int>(t.filas.size()); ++r) {
    const auto& fila = t.filas[static_cast<size_t>(r)];
    for (int c = 0; c < static_cast<int>(fila.size()); ++c) {
      g->setItem(r, c, new QTableWidgetItem(QString::fromStdString(fila[static_cast<size_t>(c)])));
    }
  }
}

// The Escrituras and Peticiones grids keep showing the snapshot from info while the window is
// open; only Lecturas is read again from fuente on a timer tick.
class TFVentanaInfo : public QDialog {
 public:
  TFVentanaInfo(const InfoVentana& info, FuenteInfo& fuente, QWidget* owner)
      : QDialog(owner), fuente_(fuente) {
    setObjectName("TFVentanaInfo");
    setWindowTitle(QString::fromStdString(info.titulo));
    resize(637, 711);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* escrituras = Rejilla("Escrituras", 59);
    auto* peticiones = Rejilla("Peticiones", 203);
    Lecturas = Rejilla("Lecturas", 0);
    Label3 = new Panel("Listado de bloques pedidos al regulador", this, false);
    Label3->setObjectName("Label3");
    layout->addWidget(new Panel("Escrituras Pendientes", this, true));
    layout->addWidget(escrituras);
    layout->addWidget(new Panel("Datos solicitados por la aplicación", this, false));
    layout->addWidget(peticiones);
    layout->addWidget(Label3);
    layout->addWidget(Lecturas, 1);
    Llenar(escrituras, info.Escrituras);
    Llenar(peticiones, info.Peticiones);
    Llenar(Lecturas, info.Lecturas);
    Lecturas->setColumnWidth(4, 280);
    Timer1.setObjectName("Timer1");
    Timer1.setInterval(kRefrescoMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1.start();
  }

 private:
  // With the timer stopped during the work, the 500 ms count from the end of a refill, so waiting
  // for the library's lock or a slow redraw lengthens the cycle instead of making the next tick
  // follow at once.
  void Timer1Timer() {
    Timer1.stop();
    Label3->setText("Listado de bloques pedidos al regulador " +
                    QTime::currentTime().toString(Qt::TextDate));
    // Once the library is stopping, the window closes itself with the timer left stopped, which
    // ends exec() and lets the blocked caller return.
    if (fuente_.Saliendo()) {
      close();
      return;
    }
    // The copy is made under the library's lock; drawing happens after it is released.
    Llenar(Lecturas, fuente_.Lecturas());
    Lecturas->setColumnWidth(4, 280);
    Timer1.start();
  }

  // Borrowed: the caller's object has to outlive the window, which holds because exec() blocks
  // inside the exported call.
  FuenteInfo& fuente_;
  QTableWidget* Lecturas;
  QLabel* Label3;
  QTimer Timer1;
};

}  // namespace

// False means that nothing was shown because the caller is not on the GUI thread. Past that check
// the result is true even after a caught exception, which has then been reported in a box here
// instead of crossing the C boundary.
extern "C" __attribute__((visibility("default"))) bool DriverQ5QtMostrarInfo(
    const InfoVentana* info, FuenteInfo* fuente) {
  if (GuiOnThisThread() == nullptr) return false;
  try {
    TFVentanaInfo ventana(*info, *fuente, QApplication::activeWindow());
    ventana.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), e.what());
  }
  return true;
}
