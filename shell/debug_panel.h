#pragma once

#include <QWidget>
#include <array>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace veltra::shell {

// Panel3, the debug panel on the main window's right side: the top bar (Panel4) with
// "Animar", "Stop", "Run", "Paso a Paso", "Reset" and the time of the last update, and the
// tabs "Variables" (the watch grid SGDatos), "Zurs" (SGDebugZur), "Regulador" and
// "EEPROM" (SGEEprom). Controls only: the main window's debugger fills and drives them.
class DebugPanel : public QWidget {
  Q_OBJECT

 public:
  explicit DebugPanel(QWidget* parent = nullptr);

  QPushButton* botonDepurar() const { return botonDepurar_; }
  QPushButton* botonStop() const { return stop_; }
  QPushButton* botonRun() const { return run_; }
  QPushButton* botonPasoAPaso() const { return pasoAPaso_; }
  QPushButton* botonReset() const { return reset_; }
  QLabel* label4() const { return label4_; }
  QTabWidget* tabs() const { return tabs_; }

  QTableWidget* sgDatos() const { return sgDatos_; }
  QAction* modificarValor() const { return modificarValor_; }
  QAction* quitarDeLaLista() const { return quitar_; }
  QPushButton* registrarCsv() const { return registrarCsv_; }
  QPushButton* tendencia() const { return tendencia_; }

  QTableWidget* sgDebugZur() const { return sgDebugZur_; }

  // The "Regulador" tab's value labels: LabelCodigoRegulador, LabelHora, LabelVersBios,
  // LabelEstadoregulador, LabelPc, LabelVersionbasic.
  enum Valor { kCodigo, kHora, kVersBios, kEstado, kPc, kVersionBasic };
  QLabel* valor(Valor v) const { return valores_[v]; }
  QPushButton* informacionRegulador() const { return informacion_; }

  QPushButton* refrescaEeprom() const { return refrescaEeprom_; }
  QPushButton* detenerEeprom() const { return detenerEeprom_; }
  QTableWidget* sgEeprom() const { return sgEeprom_; }

  // "MostrarColumnas": the watch grid's "Bloque" and "Offset" columns 45 wide or hidden.
  void showAddressColumns(bool show);
  // The main window was activated: the address columns as "MostrarColumnas" says, the
  // EEPROM grid's label column 80 wide.
  void activated(bool mostrarColumnas);

 private:
  QWidget* buildVariables();
  QWidget* buildZurs();
  QWidget* buildRegulador();
  QWidget* buildEeprom();

  QPushButton* botonDepurar_;
  QPushButton* stop_;
  QPushButton* run_;
  QPushButton* pasoAPaso_;
  QPushButton* reset_;
  QLabel* label4_;
  QTabWidget* tabs_;
  QTableWidget* sgDatos_ = nullptr;
  QAction* modificarValor_ = nullptr;
  QAction* quitar_ = nullptr;
  QPushButton* registrarCsv_ = nullptr;
  QPushButton* tendencia_ = nullptr;
  QTableWidget* sgDebugZur_ = nullptr;
  std::array<QLabel*, 6> valores_{};
  QPushButton* informacion_ = nullptr;
  QPushButton* refrescaEeprom_ = nullptr;
  QPushButton* detenerEeprom_ = nullptr;
  QTableWidget* sgEeprom_ = nullptr;
};

}  // namespace veltra::shell
