/*
 * Runs the dialog in which the user searches for controllers and sends them commands. Button
 * handlers pass their work to engine_ through run(), and the engine reports back through the
 * LinkUi methods, which update the widgets. Settings and the found list live in com_, shared by
 * window and engine. The engine can have events processed in the middle of a command, so clicks
 * and closing may arrive while one is still running; busy_, engineClosing_ and link::FlagAbortar
 * keep those cases apart.
 */
#include "shell/comunicaciones_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/gui_ui.h"
#include "shell/qt_text.h"

namespace veltra::shell {

namespace {

const QString kBuscar = QStringLiteral("Buscar  regulador:");

}  // namespace

// Without a ui the window makes and owns a GuiUi; a ui passed in stays the caller's and must
// outlive the window. ui_ reads ownUi_, so ownUi_ has to be declared before it.
TFComunicaciones::TFComunicaciones(const link::Utiles& utiles, link::BusCalls& bus,
                                   const std::string& versionDll, std::filesystem::path paginaAyuda,
                                   util::UserInterface* ui, QWidget* parent)
    : QDialog(parent),
      ownUi_(ui == nullptr ? std::make_unique<GuiUi>(this) : nullptr),
      ui_(ui == nullptr ? ownUi_.get() : ui),
      com_(std::make_unique<link::Comunicaciones>(utiles)),
      paginaAyuda_(std::move(paginaAyuda)),
      versionDll_(versionDll) {
  setObjectName(QStringLiteral("FComunicaciones"));
  setModal(true);
  // The engine works on com_ and calls back into this window, so com_ must exist first.
  engine_ = std::make_unique<link::ControllerLink>(*com_, bus, *this);
  // Dialog and browser are reached through function members, so either can be replaced without
  // touching the handlers. Cancel gives nullopt, which differs from an empty text confirmed with
  // OK.
  askText = [this](const QString& title, const QString& prompt,
                   const QString& initial) -> std::optional<QString> {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  buildLayout();

  // Creation: the log panel hidden at half the design height, the settings shown.
  panel2_->hide();
  // buildLayout sized the window for the visible panel; half of that fits the doubling and halving
  // in toggleLogPanel.
  resize(width(), designHeight_ / 2);
  setCaption(" Versión DLL: " + versionDll_);
  (com_->esRS() ? rs_ : qc5_)->setChecked(true);
  puerto_->setCurrentIndex(com_->Puerto);
  setCodigo(com_->CodigoRegulador);
}

TFComunicaciones::~TFComunicaciones() = default;

void TFComunicaciones::buildLayout() {
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* grupo = new QGroupBox(QStringLiteral("Tipo de comunicación"));
  grupo->setObjectName(QStringLiteral("RGTipoComms"));
  rgTipoComms_ = grupo;
  auto* grupoLayout = new QHBoxLayout(grupo);
  rs_ = new QRadioButton(QStringLiteral("RS"));
  qc5_ = new QRadioButton(QStringLiteral("QC5"));
  auto* botones = new QButtonGroup(this);
  // The handler below casts these ids to link::TipoEnlace, so they must keep the numbers of that
  // enum.
  botones->addButton(rs_, 0);
  botones->addButton(qc5_, 1);
  grupoLayout->addWidget(rs_);
  grupoLayout->addWidget(qc5_);
  // idClicked comes from a user's click and not from setChecked, so showing the stored type in the
  // constructor doesn't call CambiarTipo.
  connect(botones, &QButtonGroup::idClicked, this,
          [this](int id) { com_->CambiarTipo(static_cast<link::TipoEnlace>(id)); });
  top->addWidget(grupo);

  auto* puertoBox = new QGroupBox(QStringLiteral("Puerto"));
  auto* puertoLayout = new QHBoxLayout(puertoBox);
  puerto_ = new QComboBox;
  puerto_->setObjectName(QStringLiteral("Puerto"));
  for (int n = 1; n <= 16; ++n) puerto_->addItem(QStringLiteral("COM%1").arg(n));
  // Connected after the items are added: the first item moves the index from -1 to 0, which would
  // otherwise overwrite the stored port. Puerto is the index, so COM1 is 0 and COM16 is 15.
  connect(puerto_, &QComboBox::currentIndexChanged, this, [this](int i) { com_->Puerto = i; });
  puertoLayout->addWidget(puerto_);
  top->addWidget(puertoBox);
  layout->addLayout(top);

  btnDireccion_ = new QPushButton(kBuscar);
  btnDireccion_->setObjectName(QStringLiteral("BtnDireccion"));
  // Enter starts a search.
  btnDireccion_->setDefault(true);
  connect(btnDireccion_, &QPushButton::clicked, this, &TFComunicaciones::BtnDireccionClick);
  layout->addWidget(btnDireccion_);

  listaCodigos_ = new QListWidget;
  listaCodigos_->setObjectName(QStringLiteral("ListaCodigos"));
  listaCodigos_->setMinimumHeight(60);
  layout->addWidget(listaCodigos_, 1);

  auto* regulador = new QHBoxLayout;
  btnCambioPrograma_ = new QPushButton(QStringLiteral("Grabar programa"));
  btnCambioPrograma_->setObjectName(QStringLiteral("BtnCambioPrograma"));
  btnCambioCodigo_ = new QPushButton(QStringLiteral("Cambiar código"));
  btnCambioCodigo_->setObjectName(QStringLiteral("BtnCambioCodigo"));
  btnPonHora_ = new QPushButton(QStringLiteral("&Poner en Hora"));
  btnPonHora_->setObjectName(QStringLiteral("BtnPonHora"));
  ponerEnHora_ = new QCheckBox(QStringLiteral("Poner en hora"));
  ponerEnHora_->setObjectName(QStringLiteral("PonerEnHora"));
  connect(btnCambioPrograma_, &QPushButton::clicked, this,
          &TFComunicaciones::BtnCambioProgramaClick);
  connect(btnCambioCodigo_, &QPushButton::clicked, this, &TFComunicaciones::BtnCambioCodigoClick);
  connect(btnPonHora_, &QPushButton::clicked, this, &TFComunicaciones::BitBtnPonHoraClick);
  connect(ponerEnHora_, &QCheckBox::toggled, this, [this](bool on) { com_->PonerEnHora = on; });
  // These act on a found controller, so they stay hidden until foundListChanged gets a list with
  // entries. The explicit hide keeps them hidden when the window is shown.
  for (QWidget* w :
       {static_cast<QWidget*>(btnCambioPrograma_), static_cast<QWidget*>(btnCambioCodigo_),
        static_cast<QWidget*>(btnPonHora_), static_cast<QWidget*>(ponerEnHora_)}) {
    regulador->addWidget(w);
    w->hide();
  }
  regulador->addStretch(1);
  layout->addLayout(regulador);

  progreso_ = new QProgressBar;
  progreso_->setObjectName(QStringLiteral("PBScaneo"));
  progreso_->hide();
  layout->addWidget(progreso_);

  auto* abajo = new QHBoxLayout;
  btnScanCodes_ = new QPushButton(QStringLiteral("Scan codes"));
  btnScanCodes_->setObjectName(QStringLiteral("BtnScanCodes"));
  btnScanCodes_->hide();
  connect(btnScanCodes_, &QPushButton::clicked, this, &TFComunicaciones::BtnScanCodesClick);
  btnAyuda_ = new QPushButton(QStringLiteral("&Ayuda"));
  btnAyuda_->setObjectName(QStringLiteral("BtnAyuda"));
  connect(btnAyuda_, &QPushButton::clicked, this, &TFComunicaciones::BtnAyudaClick);
  btnSalir_ = new QPushButton(QStringLiteral("&Salir"));
  btnSalir_->setObjectName(QStringLiteral("BtnSalir"));
  connect(btnSalir_, &QPushButton::clicked, this, &TFComunicaciones::BtnSalirClick);
  abajo->addWidget(btnScanCodes_);
  abajo->addWidget(btnAyuda_);
  abajo->addStretch(1);
  abajo->addWidget(btnSalir_);
  layout->addLayout(abajo);

  panel2_ = new QWidget;
  panel2_->setObjectName(QStringLiteral("Panel2"));
  auto* logs = new QVBoxLayout(panel2_);
  logs->setContentsMargins(0, 0, 0, 0);
  const QFont fijo = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  auto pane = [&](const QString& name, const QString& caption) {
    auto* box = new QGroupBox(caption);
    auto* boxLayout = new QVBoxLayout(box);
    auto* text = new QPlainTextEdit;
    text->setObjectName(name);
    text->setReadOnly(true);
    text->setFont(fijo);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Beyond this many lines the oldest are dropped, which bounds the memory of a long session.
    text->setMaximumBlockCount(50000);
    boxLayout->addWidget(text);
    logs->addWidget(box);
    return text;
  };
  memo1_ = pane(QStringLiteral("Memo1"), QStringLiteral("Resumen"));
  listaTextos_ = pane(QStringLiteral("ListaTextos"), QStringLiteral("Detalle"));
  layout->addWidget(panel2_, 2);

  auto* status = new QStatusBar;
  status->setObjectName(QStringLiteral("Pie"));
  status->setSizeGripEnabled(false);
  // One width for each status label; a larger pie_ needs more entries here. The first label takes
  // the spare room.
  const int widths[] = {400, 50};
  for (size_t i = 0; i < pie_.size(); ++i) {
    pie_[i] = new QLabel;
    pie_[i]->setFrameShape(QFrame::StyledPanel);
    pie_[i]->setMinimumWidth(widths[i]);
    status->addWidget(pie_[i], i == 0 ? 1 : 0);
  }
  layout->addWidget(status);
  resize(480, designHeight_);
}

// Sets the stored code and the search button together so they can't differ: 25 shows as "Buscar
// regulador:25".
void TFComunicaciones::setCodigo(uint16_t codigo) {
  com_->CodigoRegulador = codigo;
  btnDireccion_->setText(kBuscar + QString::number(codigo));
}

void TFComunicaciones::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Activation: a new search is needed before anything acts on a controller.
  com_->Activar();
  // Called by hand after Activar so that the list and the four controller widgets match what it
  // left in ListaCodigos.
  foundListChanged(com_->ListaCodigos);
  memo1_->clear();
  listaTextos_->clear();
  btnDireccion_->setFocus();
  setCaption(" Versión DLL: " + versionDll_);
  progreso_->setValue(0);
  // Cleared for each opening; left set, it would stop a later close by the user from aborting a
  // running command.
  engineClosing_ = false;
}

// Closing the window, Escape and close() all end up here, so this is the one place that ends a
// session. The visibility test keeps a call on a hidden dialog from ending it twice. When the
// engine itself asked to close, the abort flag is left alone.
void TFComunicaciones::done(int result) {
  if (isVisible()) {
    // Closing while a command runs stops it, as "Salir" does; after a failed transfer the
    // controls come back for the next opening.
    if (busy_ && !engineClosing_) link::FlagAbortar = true;
    if (!com_->ControlesHabilitados) engine_->HabilitarControles(true);
    // Stored before QDialog::done ends the modal loop, so the result is ready when exec() returns.
    depurador_ = com_->Cerrar();
  }
  QDialog::done(result);
}

void TFComunicaciones::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F9) {
    toggleLogPanel();
    return;
  }
  // Other keys keep their dialog meaning; Escape rejects the dialog and so reaches done().
  QDialog::keyPressEvent(event);
}

void TFComunicaciones::toggleLogPanel() {
  // isHidden reads the panel's own setting, so the answer is right even while the window isn't on
  // screen. A height of 300 becomes 600 with the panel and goes back to 300 without it.
  const bool mostrar = panel2_->isHidden();
  // The height before the panel changes: a shown panel makes the layout grow the window.
  const int alto = mostrar ? height() * 2 : height() / 2;
  panel2_->setVisible(mostrar);
  // The minimum height follows the panel now, not at the next event, or the halving is cut.
  if (layout() != nullptr) layout()->activate();
  resize(width(), alto);
  // The doubled window moves up rather than hang its logs below the screen's bottom edge.
  if (!mostrar || screen() == nullptr) return;
  const QRect area = screen()->availableGeometry();
  // The title bar and borders count too, since frameGeometry includes them and height doesn't.
  const int marco = frameGeometry().height() - height();
  // Pixels below the usable area; the 1 is there because QRect::bottom is the last row inside.
  // With top 200, frame 30, height 900 and bottom 1079 the excess is 50, so the window moves up to
  // 150.
  const int sobra = frameGeometry().top() + marco + alto - 1 - area.bottom();
  // The top edge stops at the top of the area, so the title bar stays reachable even if the window
  // is taller than the screen.
  if (sobra > 0) move(x(), std::max(area.top(), frameGeometry().top() - sobra));
}

// Every engine command from a button goes through here. A click that arrives while a command is
// processing events is ignored, not queued, so two commands can't overlap.
void TFComunicaciones::run(const std::function<void()>& command) {
  if (busy_) return;
  busy_ = true;
  // The destructor clears the flag even if the command throws; otherwise the buttons would stay
  // dead.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{busy_};
  command();
}

void TFComunicaciones::BtnDireccionClick() {
  run([this] {
    engine_->Buscar();
    // The button is hidden when nothing was found, and the focus then stays where it is.
    if (btnCambioPrograma_->isVisibleTo(this)) btnCambioPrograma_->setFocus();
  });
}

void TFComunicaciones::BtnScanCodesClick() {
  run([this] { engine_->Scan(); });
}

void TFComunicaciones::BtnCambioCodigoClick() {
  run([this] { engine_->CambiarCodigo(); });
}

void TFComunicaciones::BtnCambioProgramaClick() {
  run([this] { engine_->GrabarPrograma(); });
}

void TFComunicaciones::BitBtnPonHoraClick() {
  run([this] { engine_->PonerEnHora(); });
}

// Doesn't go through run(), because it has to work while a command holds busy_. The controls are
// enabled and the abort flag is set before close() leads to done().
void TFComunicaciones::BtnSalirClick() {
  engine_->HabilitarControles(true);
  link::FlagAbortar = true;
  processEvents();
  wait(std::chrono::milliseconds(300));
  processEvents();
  close();
}

void TFComunicaciones::BtnAyudaClick() {
  // fromLocalFile is needed because a plain QUrl would take the drive letter of a Windows path for
  // a scheme.
  openUrl(QUrl::fromLocalFile(QString::fromStdString(paginaAyuda_.string())));
}

// --- LinkUi ---

void TFComunicaciones::showMessage(std::string_view text) {
  ui_->showMessage(text);
}

bool TFComunicaciones::confirm(std::string_view question) {
  return ui_->confirm(question);
}

void TFComunicaciones::processEvents() {
  QCoreApplication::processEvents();
}

void TFComunicaciones::AnadirTexto(std::string_view line) {
  listaTextos_->appendPlainText(qt(line));
}

void TFComunicaciones::AnadirResumen(std::string_view line) {
  memo1_->appendPlainText(qt(line));
}

void TFComunicaciones::clearTextos() {
  listaTextos_->clear();
}

void TFComunicaciones::clearResumen() {
  memo1_->clear();
}

void TFComunicaciones::setStatus(std::string_view text) {
  pie_[0]->setText(qt(text));
}

void TFComunicaciones::setCaption(std::string_view text) {
  setWindowTitle(qt(text));
}

void TFComunicaciones::setSearchCaption(std::string_view text) {
  // Replaces the whole button text, including the code that setCodigo put there.
  btnDireccion_->setText(qt(text));
}

void TFComunicaciones::setProgress(int position, int maximum) {
  // The maximum goes first, because QProgressBar ignores a value outside its range. A position of
  // 120 with maximum 100 shows 100; a negative maximum counts as 0, which Qt draws as a busy bar.
  progreso_->setMaximum(std::max(maximum, 0));
  progreso_->setValue(std::clamp(position, 0, std::max(maximum, 0)));
}

void TFComunicaciones::showProgress(bool visible) {
  progreso_->setVisible(visible);
}

std::optional<std::string> TFComunicaciones::inputBox(std::string_view title,
                                                      std::string_view prompt,
                                                      std::string_view initial) {
  const std::optional<QString> text = askText(qt(title), qt(prompt), qt(initial));
  // Cancel is passed on as nullopt, so the engine can tell it from an empty answer.
  if (!text) return std::nullopt;
  return text->toStdString();
}

void TFComunicaciones::wait(std::chrono::milliseconds time) {
  waitWithEvents(time);
}

void TFComunicaciones::controlsEnabled(bool enabled) {
  // "Salir" and "Ayuda" are left out, so the user can still stop a command while the rest is
  // disabled.
  for (QWidget* w :
       {static_cast<QWidget*>(btnCambioPrograma_), static_cast<QWidget*>(btnCambioCodigo_),
        static_cast<QWidget*>(btnScanCodes_), static_cast<QWidget*>(btnDireccion_),
        static_cast<QWidget*>(btnPonHora_), static_cast<QWidget*>(ponerEnHora_),
        static_cast<QWidget*>(puerto_), rgTipoComms_}) {
    w->setEnabled(enabled);
  }
}

void TFComunicaciones::foundListChanged(const std::vector<link::TVLNEscuchado>& list) {
  listaCodigos_->clear();
  for (const link::TVLNEscuchado& r : list) listaCodigos_->addItem(qt(link::TextoRegulador(r)));
  // Selects the first controller; an empty list has no current row.
  if (listaCodigos_->count() > 0) listaCodigos_->setCurrentRow(0);
  const bool hay = !list.empty();
  for (QWidget* w :
       {static_cast<QWidget*>(btnCambioPrograma_), static_cast<QWidget*>(btnCambioCodigo_),
        static_cast<QWidget*>(btnPonHora_), static_cast<QWidget*>(ponerEnHora_)}) {
    w->setVisible(hay);
  }
}

void TFComunicaciones::closeWindow() {
  // Must be set before close(), which runs done() at once, and done() reads the flag to decide
  // about aborting.
  engineClosing_ = true;
  close();
}

}  // namespace veltra::shell
