#pragma once

#include <QDialog>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "link/comunicaciones.h"
#include "link/controller_link.h"
#include "link/link_ui.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace veltra::shell {

// TFComunicaciones: the communications window. It holds the link state (settings, program
// image, found controllers) and shows what the link engines report; its buttons only start
// them. Created once at start-up, shown modally by "Transferir" (F10).
class TFComunicaciones : public QDialog, public link::LinkUi {
  Q_OBJECT

 public:
  // Reads "parametros" from the settings file (throws link::FicheroAjustesAusente when it is
  // gone). Messages go to `ui` when given, else to message boxes over this window.
  TFComunicaciones(const link::Utiles& utiles, link::BusCalls& bus, const std::string& versionDll,
                   std::filesystem::path paginaAyuda, util::UserInterface* ui = nullptr,
                   QWidget* parent = nullptr);
  ~TFComunicaciones() override;

  link::Comunicaciones& com() { return *com_; }
  link::ControllerLink& engine() { return *engine_; }
  // True while a scan, a search, a change of code, a transfer or a clock setting runs.
  bool busy() const { return busy_; }
  // The port number and code the last closing handed on to the debugger.
  const link::Comunicaciones::Depurador& depurador() const { return depurador_; }

  // The buttons' handlers.
  void BtnDireccionClick();
  void BtnScanCodesClick();
  void BtnCambioCodigoClick();
  void BtnCambioProgramaClick();
  void BitBtnPonHoraClick();
  void BtnSalirClick();
  void BtnAyudaClick();
  // F9: shows or hides the log panel, doubling or halving the window's height.
  void toggleLogPanel();
  // The controller code shown on the search button, as at creation and after a project
  // brings its own.
  void setCodigo(uint16_t codigo);

  // Controls, by their names.
  QRadioButton* rs() const { return rs_; }
  QRadioButton* qc5() const { return qc5_; }
  QComboBox* puerto() const { return puerto_; }
  QPushButton* btnDireccion() const { return btnDireccion_; }
  QPushButton* btnScanCodes() const { return btnScanCodes_; }
  QPushButton* btnCambioPrograma() const { return btnCambioPrograma_; }
  QPushButton* btnCambioCodigo() const { return btnCambioCodigo_; }
  QPushButton* btnPonHora() const { return btnPonHora_; }
  QCheckBox* ponerEnHora() const { return ponerEnHora_; }
  QPushButton* btnSalir() const { return btnSalir_; }
  QPushButton* btnAyuda() const { return btnAyuda_; }
  QListWidget* listaCodigos() const { return listaCodigos_; }
  QWidget* panelLogs() const { return panel2_; }
  QPlainTextEdit* listaTextos() const { return listaTextos_; }
  QPlainTextEdit* memo1() const { return memo1_; }
  QProgressBar* progreso() const { return progreso_; }
  QLabel* pie(int panel) const { return pie_[panel]; }

  // Test hooks for what would open a dialog or a browser.
  std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                       const QString& initial)>
      askText;
  std::function<void(const QUrl&)> openUrl;

  // LinkUi
  void showMessage(std::string_view text) override;
  bool confirm(std::string_view question) override;
  void processEvents() override;
  void AnadirTexto(std::string_view line) override;
  void AnadirResumen(std::string_view line) override;
  void clearTextos() override;
  void clearResumen() override;
  void setStatus(std::string_view text) override;
  void setCaption(std::string_view text) override;
  void setSearchCaption(std::string_view text) override;
  void setProgress(int position, int maximum) override;
  void showProgress(bool visible) override;
  std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                      std::string_view initial) override;
  void wait(std::chrono::milliseconds time) override;
  void controlsEnabled(bool enabled) override;
  void foundListChanged(const std::vector<link::TVLNEscuchado>& list) override;
  void closeWindow() override;

  // Closing, any way: writes the settings back and keeps the debugger's port and code.
  void done(int result) override;

 protected:
  // Activation: every showing starts with an empty found list.
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildLayout();
  // Runs one engine command unless another one is running.
  void run(const std::function<void()>& command);

  std::unique_ptr<util::UserInterface> ownUi_;
  util::UserInterface* ui_;
  std::unique_ptr<link::Comunicaciones> com_;
  std::unique_ptr<link::ControllerLink> engine_;
  std::filesystem::path paginaAyuda_;
  std::string versionDll_;
  bool busy_ = false;
  bool engineClosing_ = false;  // the engine itself closes the window at its end
  link::Comunicaciones::Depurador depurador_;
  int designHeight_ = 560;

  QRadioButton* rs_ = nullptr;
  QRadioButton* qc5_ = nullptr;
  QWidget* rgTipoComms_ = nullptr;
  QComboBox* puerto_ = nullptr;
  QPushButton* btnDireccion_ = nullptr;
  QPushButton* btnScanCodes_ = nullptr;
  QPushButton* btnCambioPrograma_ = nullptr;
  QPushButton* btnCambioCodigo_ = nullptr;
  QPushButton* btnPonHora_ = nullptr;
  QCheckBox* ponerEnHora_ = nullptr;
  QPushButton* btnSalir_ = nullptr;
  QPushButton* btnAyuda_ = nullptr;
  QListWidget* listaCodigos_ = nullptr;
  QWidget* panel2_ = nullptr;
  QPlainTextEdit* listaTextos_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  QProgressBar* progreso_ = nullptr;
  std::array<QLabel*, 2> pie_{};
};

}  // namespace veltra::shell
