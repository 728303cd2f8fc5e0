/*
 * Builds the main window and ties its parts together: documents in an MDI area, the instruction
 * palette and project tree on the left, and the output panes below. The constructor creates the
 * widgets, then reads settings, then sizes and connects, and restores saved control states at the
 * end. Compiling and inserting templates work on the active editor and do nothing without one.
 * Compiler results are copied into the panes, while palette nodes lead to a help page or a
 * template. Leaving runs through salir or closeEvent, which share closing_ so the project is not
 * asked about twice.
 */
#include "shell/main_window.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>

#include "link/image_settings.h"
#include "shell/about_box.h"
#include "shell/compile_panes.h"
#include "shell/comunicaciones_window.h"
#include "shell/control_state.h"
#include "shell/debug_panel.h"
#include "shell/document_printer.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/fif_dialog.h"
#include "shell/gui_ui.h"
#include "shell/ide_debugger.h"
#include "shell/io_panel.h"
#include "shell/qt_text.h"
#include "util/atomic_write.h"
#include "util/file_messages.h"
#include "util/ini_file.h"
#include "util/strict_int.h"
#include "util/text_encoding.h"

namespace veltra::shell {

namespace {

// A missing setting counts as no. Blanks around the word and its case are ignored, so " si "
// counts as yes.
bool isSi(const std::optional<std::string>& value) {
  return util::equalsIgnoringCase(util::trimBlanks(value.value_or("")), "SI");
}

}  // namespace

// GuiUi is created only when the caller passes no interface; ui_ points to whichever one is used.
// ui_ reads ownUi_, and utiles_ and compiler_ read ui_, so the class must declare them in that
// order, because members are initialised in declaration order. The controller calls are taken only
// if both bus and debug are present; otherwise sinLinea() replaces the whole set.
MainWindow::MainWindow(const ShellPaths& paths, util::UserInterface* ui, QWidget* parent,
                       ControllerCalls calls)
    : QMainWindow(parent),
      paths_(paths),
      ownUi_(ui == nullptr ? std::make_unique<GuiUi>(this) : nullptr),
      ui_(ui == nullptr ? ownUi_.get() : ui),
      utiles_(paths.settingsFile, *ui_),
      compiler_(std::make_unique<compiler::Compiler>(*ui_)),
      calls_(calls.bus != nullptr && calls.debug != nullptr ? calls : sinLinea()) {
  setObjectName(QStringLiteral("MDIMainForm"));
  // fif_ does not exist yet. The lambda reads it when called, so this hook must not run before the
  // dialog is created further down.
  askExpression = [this](const QString& label) { return fif_->ask(label); };
  // Ends the process at once, without running destructors or exit handlers.
  halt = [] { std::_Exit(0); };
  confirmReplace = [this](const QString& match) {
    ConfirmReplaceDialog dialog(this);
    EditorForm* form = editors_->active();
    return form ? dialog.ask(form->editor(), match) : ReplaceAnswer::Cancel;
  };

  // Base frame: the document layer, placement and recent files.
  buildLayout();
  buildProjectWindows();
  buildActions();
  buildMenus();
  buildToolBar();
  buildStatusBar();
  loadPlacement();
  setWindowTitle(QStringLiteral("Veltra Entorno de desarrollo Basic para reguladores K480.") +
                 kVersionText);

  panes_->setDetallesVisible(false);
  // Has to come before the splitters are sized, which use panel1_ and panel2_ as read here.
  readMainSettings();
  fif_ = new FifDialog(this);
  printer_ = new DocumentPrinter;

  panes_->showCompilador();
  leftTabs_->setCurrentIndex(1);
  setProjectCaption("Proyecto: ");
  fillPalette();
  panes_->toggleDetailTabs();
  // The left panel gets its saved size and the centre the rest, but at least 400: a width of 1280
  // with a panel of 250 gives 250 and 1030. The vertical split works the same way with a minimum
  // of 300 for the documents.
  outerSplitter_->setSizes({panel1_, std::max(400, width() - panel1_)});
  innerSplitter_->setSizes({std::max(300, height() - panel2_), panel2_});
  buildController();

  panes_->setDetallesVisible(true);
  const std::filesystem::path inicio = paths_.helpPage("inicio");
  if (std::filesystem::is_regular_file(inicio))
    panes_->detalles()->setSource(QUrl::fromLocalFile(QString::fromStdString(inicio.string())));
  panes_->showDetalles();

  connect(editors_, &EditorList::documentsChanged, this, [this] {
    rebuildRecentMenu();
    updateCommands();
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    // The signal carries null when no subwindow is active any more.
    if (window == nullptr) return;
    if (auto* form = qobject_cast<EditorForm*>(window->widget())) {
      QsciScintilla* ed = form->editor();
      // Connected once per editor: the signals follow the editor while it lives.
      if (!ed->property("veltraConnected").toBool()) {
        ed->setProperty("veltraConnected", true);
        connect(ed, &QsciScintilla::cursorPositionChanged, this, &MainWindow::updateCommands);
        connect(ed, &QsciScintilla::selectionChanged, this, &MainWindow::updateCommands);
        connect(ed, &QsciScintilla::textChanged, this, &MainWindow::updateCommands);
      }
    }
    updateCommands();
  });
  rebuildRecentMenu();
  updateCommands();

  // Last, so that every control of the window and of the I/O panel exists.
  controlState_ = new TSvgEditIni(this);
  controlState_->SauveEdit = false;
  controlState_->SauveDateTimePicker = false;
  controlState_->SauveCheckBox = false;
  controlState_->SauveRadioButton = false;
  controlState_->SauveSpinEdit = false;
  controlState_->SauveStringGridColumnas = true;
  TSvgEditIni::restoreAll(paths_.settingsFile);
}

// This body runs before any member is destroyed and before the base class deletes child widgets,
// so the objects released here can still reach the project and settings. Leaving them to the
// default order would lose that guarantee.
MainWindow::~MainWindow() {
  // The debugger and the communications window refer to the settings and the project.
  debugger_.reset();
  delete comunicaciones_;
  delete printer_;
}

// Gives null for an unknown name, so a caller has to check the result before using it.
QAction* MainWindow::action(const QString& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::buildLayout() {
  mdi_ = new QMdiArea;
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setBackground(QColor(0x80, 0x80, 0x80));
  editors_ = new EditorList(mdi_, this);
  // Without a readable templates file the editors simply get no code templates.
  if (auto bytes = util::readWholeFile(paths_.templatesFile()))
    editors_->setCodeTemplates(parseCodeTemplates(util::decodeFileText(*bytes)));

  auto* bottomTabs = new QTabWidget;
  bottomTabs->setObjectName(QStringLiteral("Panel2"));
  panes_ = new CompilePanes(bottomTabs);
  memo1_ = new QPlainTextEdit;
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setReadOnly(true);
  memo1_->hide();
  // Mouse presses in a text area go to its viewport, not to the widget itself, so the filter sits
  // there. A press hides the memo again in eventFilter.
  memo1_->viewport()->installEventFilter(this);

  auto* centre = new QWidget;
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  innerSplitter_ = new QSplitter(Qt::Vertical);
  innerSplitter_->addWidget(mdi_);
  innerSplitter_->addWidget(bottomTabs);
  innerSplitter_->setStretchFactor(0, 1);
  innerSplitter_->setChildrenCollapsible(false);
  centreLayout->addWidget(innerSplitter_);
  centreLayout->addWidget(memo1_);

  outerSplitter_ = new QSplitter(Qt::Horizontal);
  outerSplitter_->addWidget(buildLeftPanel());
  outerSplitter_->addWidget(centre);
  outerSplitter_->setStretchFactor(1, 1);
  outerSplitter_->setChildrenCollapsible(false);
  setCentralWidget(outerSplitter_);

  // splitterMoved comes from dragging the handle, not from setSizes, so the sizing done in the
  // constructor does not write the setting back.
  connect(outerSplitter_, &QSplitter::splitterMoved, this, [this] {
    panel1_ = outerSplitter_->sizes().value(0);
    utiles_.EscribirSettingCrear("varios", "Panel1", std::to_string(panel1_));
  });
  connect(innerSplitter_, &QSplitter::splitterMoved, this, [this] {
    panel2_ = innerSplitter_->sizes().value(1);
    utiles_.EscribirSettingCrear("varios", "Panel2", std::to_string(panel2_));
  });
}

QWidget* MainWindow::buildLeftPanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setMinimumWidth(50);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* buttons = new QGridLayout;
  buttons->setSpacing(2);
  // Each row holds the object name, the caption, the template to insert and the label the
  // expression prompt is opened with. Position matters too, because kCells below is read with the
  // same index.
  const std::tuple<const char*, const char*, DialogItem, const char*> kButtons[] = {
      {"bIF", "IF", DialogItem::IfThen, "IF"},
      {"bIFELSE", "IF THEN ELSE", DialogItem::IfThenElse, "IF"},
      {"bWHILE", "WHILE", DialogItem::While, "EXPRESION"},
      {"bFOR", "FOR", DialogItem::ForTo, "FOR"},
      {"BExpresion", "EXPR", DialogItem::Expresion, "EXPRESION"},
  };
  int index = 0;
  for (const auto& [name, caption, item, label] : kButtons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), panel);
    button->setObjectName(QString::fromUtf8(name));
    button->setFocusPolicy(Qt::NoFocus);
    // Copied into plain variables because before C++20 a lambda cannot capture a structured
    // binding.
    const DialogItem which = item;
    const QString labelText = QString::fromUtf8(label);
    connect(button, &QPushButton::clicked, this,
            [this, which, labelText] { runDialogItem(which, labelText); });
    // Two rows: IF, IF THEN ELSE / WHILE, FOR, EXPR.
    static const int kCells[][3] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}};
    // A cell is row, column and column span: the second button has {0, 1, 2}, so it sits in row 0
    // and covers columns 1 and 2. A new button needs its own entry here or the index runs past the
    // table.
    const int* cell = kCells[index++];
    buttons->addWidget(button, cell[0], cell[1], 1, cell[2]);
  }
  layout->addLayout(buttons);

  leftTabs_ = new QTabWidget(panel);
  leftTabs_->setUsesScrollButtons(false);
  leftTabs_->setElideMode(Qt::ElideRight);
  auto* instrucciones = new QWidget;
  auto* instLayout = new QVBoxLayout(instrucciones);
  instLayout->setContentsMargins(2, 2, 2, 2);
  paletteSearch_ = new QLineEdit;
  paletteSearch_->setObjectName(QStringLiteral("EditBusca"));
  paletteSearch_->setPlaceholderText(QStringLiteral("Buscar instrucción"));
  paletteSearch_->installEventFilter(this);
  palette_ = new QTreeWidget;
  palette_->setObjectName(QStringLiteral("TreeView1"));
  palette_->setHeaderHidden(true);
  palette_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  palette_->setExpandsOnDoubleClick(false);
  palette_->installEventFilter(this);
  connect(palette_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { paletteNodeSelected(item); });
  connect(palette_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { paletteDoubleClick(item); });
  instLayout->addWidget(paletteSearch_);
  instLayout->addWidget(palette_);
  leftTabs_->addTab(instrucciones, QStringLiteral("Instrucciones"));

  projectTree_ = new QTreeWidget;
  projectTree_->setObjectName(QStringLiteral("TreeProject"));
  projectTree_->setHeaderHidden(true);
  projectTree_->setExpandsOnDoubleClick(false);
  // This must stay the first top-level item, since refreshProjectTree fills topLevelItem(0)
  // without checking it.
  new QTreeWidgetItem(projectTree_, {QStringLiteral("Ficheros")});
  connect(projectTree_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { TreeProjectDblClick(item); });
  leftTabs_->addTab(projectTree_, QStringLiteral("Proyecto"));
  layout->addWidget(leftTabs_, 1);
  return panel;
}

void MainWindow::fillPalette() {
  // Nodes without a picture get a blank one so that sibling texts line up.
  QPixmap blank(16, 16);
  blank.fill(Qt::transparent);
  const QIcon icons[] = {style()->standardIcon(QStyle::SP_FileDialogListView),
                         style()->standardIcon(QStyle::SP_DirIcon), QIcon(blank),
                         style()->standardIcon(QStyle::SP_ArrowRight)};
  // A std::function captured by reference, so that the lambda can call itself for the children.
  std::function<void(QTreeWidgetItem*, const PaletteNode&)> add = [&](QTreeWidgetItem* item,
                                                                      const PaletteNode& node) {
    item->setText(0, qt(node.text));
    // An image number outside 0 to 3 falls back to entry 2, the blank icon; -1 and 7 both end
    // there.
    item->setIcon(0, icons[node.image >= 0 && node.image < 4 ? node.image : 2]);
    for (const PaletteNode& child : node.children) add(new QTreeWidgetItem(item), child);
  };
  for (const PaletteNode& root : paletteTree()) add(new QTreeWidgetItem(palette_), root);
  // Depth 0 opens only the top-level nodes, so their direct children show and deeper groups stay
  // closed.
  palette_->expandToDepth(0);
}

// The values are read once and kept in members. A missing setting reaches panelSizeFromSetting as
// an empty text, which leaves the fallback size to that function.
void MainWindow::readMainSettings() {
  paths_.helpFolder = utiles_.LeerSetting("Main", "ayuda").value_or("");
  mostrarColumnas_ = isSi(utiles_.LeerSetting("Main", "MostrarColumnas"));
  copyHex_ = isSi(utiles_.LeerSetting("Main", "CopyHexToClipBoard"));
  panel1_ = panelSizeFromSetting(utiles_.LeerSetting("varios", "Panel1").value_or(""));
  panel2_ = panelSizeFromSetting(utiles_.LeerSetting("varios", "Panel2").value_or(""));
}

void MainWindow::loadPlacement() {
  util::IniFile ini;
  util::IniFile::load(paths_.settingsFile, ini);
  const int left = util::intOr(ini.value("Main", "Left"), 0);
  const int top = util::intOr(ini.value("Main", "Top"), 0);
  const int w = util::intOr(ini.value("Main", "Width"), 0);
  const int h = util::intOr(ini.value("Main", "Height"), 0);
  // Missing keys read as 0, so a first run, or a file with only one of the two sizes, gets the
  // default size and no position.
  if (w > 0 && h > 0)
    setGeometry(left, top, w, h);
  else
    resize(1280, 860);
  // Set after the geometry, so that leaving the maximised state returns to the saved rectangle.
  if (util::intOr(ini.value("Main", "Maximized"), 0) != 0) setWindowState(Qt::WindowMaximized);
  statusBar()->setVisible(util::intOr(ini.value("Main", "ShowStatusbar"), 1) != 0);
  editors_->recentFiles().load(ini);
}

void MainWindow::savePlacement() {
  util::IniFile ini;
  // The file is loaded again and only these keys are changed, so other sections survive. If it
  // cannot be read, saving would replace its contents with these few keys, so nothing is written.
  if (util::IniFile::load(paths_.settingsFile, ini) == util::IniFile::LoadStatus::Unreadable)
    return;
  // The rectangle of the unmaximised window, even while it is maximised; the Maximized key stores
  // the state separately.
  const QRect normal = normalGeometry();
  ini.set("Main", "Left", std::to_string(normal.left()));
  ini.set("Main", "Top", std::to_string(normal.top()));
  ini.set("Main", "Width", std::to_string(normal.width()));
  ini.set("Main", "Height", std::to_string(normal.height()));
  ini.set("Main", "Maximized", isMaximized() ? "1" : "0");
  ini.set("Main", "ShowStatusbar", statusBar()->isVisible() ? "1" : "0");
  editors_->recentFiles().save(ini);
  if (const auto failure = ini.save(paths_.settingsFile))
    ui_->showMessage(util::fileErrorMessage(paths_.settingsFile));
}

void MainWindow::openCommandLine(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    // The extension alone decides, in any case: "DEMO.KVX" opens as a project and every other
    // argument as a document.
    if (argument.endsWith(QStringLiteral(".kvx"), Qt::CaseInsensitive)) {
      abrirProyecto(argument);
    } else {
      editors_->openFile(argument);
    }
  }
}

// --- ProjectHost ---

void MainWindow::closeAllEditors() {
  editors_->closeAll();
}

void MainWindow::openEditor(const std::filesystem::path& file) {
  editors_->openFile(QString::fromStdString(file.string()));
}

void MainWindow::saveAllEditors() {
  // Documents without a file name are passed over, even when modified.
  for (EditorForm* form : editors_->editors())
    if (form->isModified() && !form->fileName.isEmpty()) editors_->save(form);
}

void MainWindow::setProjectCaption(const std::string& caption) {
  leftTabs_->setTabText(1, qt(caption));
  // The narrow left panel may cut the caption short.
  leftTabs_->setTabToolTip(1, qt(caption));
}

void MainWindow::refreshProjectTree() {
  QTreeWidgetItem* root = projectTree_->topLevelItem(0);
  // takeChildren detaches the items and hands over ownership, so they have to be deleted here. The
  // tree is then rebuilt from project_.ficheros in its own order.
  qDeleteAll(root->takeChildren());
  for (const std::string& file : project_.ficheros) new QTreeWidgetItem(root, {qt(file)});
  root->setExpanded(true);
}

// --- Compile ---

compiler::AjustesImagen MainWindow::ajustesImagen() const {
  // Read from the settings on every call, so changed image settings apply to the next compile.
  compiler::AjustesImagen ajustes = link::LeerAjustesImagen(utiles_);
  ajustes.CopyHexToClipBoard = copyHex_;  // as the window read it at start-up
  return ajustes;
}

void MainWindow::compilarExecute() {
  EditorForm* form = editors_->active();
  if (form == nullptr) return;
  stopAnimation();
  QsciScintilla* ed = form->editor();
  // The source always ends with a line break.
  const int last = ed->lines() - 1;
  // Text ending in a break has an empty last line. "A\nB" has two lines and the last is "B", so a
  // break is added; "A\nB\n" has three, the last one empty, and stays as it is. The break follows
  // the editor's end-of-line mode.
  if (last >= 0 && !ed->text(last).trimmed().isEmpty()) {
    ed->append(ed->eolMode() == QsciScintilla::EolUnix ? QStringLiteral("\n")
                                                       : QStringLiteral("\r\n"));
  }
  // Compiling blocks this thread, so pending events are run here and again after the message;
  // otherwise the cleared panes would not be repainted until the end.
  QCoreApplication::processEvents();
  panes_->showCompilador();
  panes_->clearAll();
  compiler::Compiler& c = *compiler_;
  panes_->compilador()->appendPlainText(qt(c.hora() + " ...Compilando..."));
  QCoreApplication::processEvents();

  std::optional<std::string> failure;
  // An exception is kept as text instead of leaving the method, so the panes still receive
  // whatever the compiler had produced. The message is shown only after they are filled.
  try {
    c.CompilarPrograma(project_, form->sourceBytes(), ajustesImagen(),
                       *comunicaciones_->com().Imagen);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  const compiler::Resultado& r = c.resultado();
  CompilePanes::setLines(panes_->compilador(), r.Compilador);
  CompilePanes::setLines(panes_->parser(), r.Parser);
  CompilePanes::setLines(panes_->intermedio(), r.CodigoIntermedio);
  CompilePanes::setLines(panes_->final(), r.CodigoFinal);
  CompilePanes::setLines(memo1_, r.Memo1);
  if (failure) ui_->showMessage(*failure);
}

void MainWindow::verTabs() {
  panes_->toggleDetailTabs();
}

// --- Help ---

bool MainWindow::MostrarAyuda(const QString& page) {
  const std::filesystem::path path = paths_.helpPage(page.toStdString());
  // A blank name or a missing file leaves the help already shown in place. paletteNodeSelected
  // ignores the result, so nodes without a page change nothing.
  if (page.trimmed().isEmpty() || !std::filesystem::is_regular_file(path)) return false;
  panes_->ayuda()->setSource(QUrl::fromLocalFile(QString::fromStdString(path.string())));
  panes_->showAyuda();
  return true;
}

// --- Palette ---

void MainWindow::insertTemplate(const QString& text) {
  if (EditorForm* form = editors_->active()) {
    form->insertTemplate(text);
    form->editor()->setFocus();
  }
}

void MainWindow::runDialogItem(DialogItem item, const QString& label) {
  if (editors_->active() == nullptr) return;
  const std::optional<QString> expression = askExpression(label);
  // Back to the editor, also where no window manager hands the focus back.
  activateWindow();
  // No value inserts nothing and only returns the focus. An empty text is still a value and goes
  // on to the template.
  if (!expression) {
    editors_->active()->editor()->setFocus();
    return;
  }
  insertTemplate(qt(dialogTemplateText(item, expression->toStdString())));
}

void MainWindow::paletteDoubleClick(QTreeWidgetItem* item) {
  if (item == nullptr || editors_->active() == nullptr) return;
  // The node's caption is the lookup key. An action with a dialog wins over a plain insertion, and
  // a node with neither does nothing.
  const PaletteAction act = paletteAction(item->text(0).toStdString());
  if (act.dialog)
    runDialogItem(act.dialog->item, qt(act.dialog->label));
  else if (!act.insert.empty())
    insertTemplate(qt(act.insert));
}

void MainWindow::paletteNodeSelected(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  paletteSearch_->setText(item->text(0));
  MostrarAyuda(qt(helpTopic(item->text(0).toStdString())));
}

void MainWindow::paletteSearchKey(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    palette_->setFocus();
    paletteNodeSelected(palette_->currentItem());
    return;
  }
  const QString wanted = paletteSearch_->text().trimmed().toUpper();
  if (wanted.isEmpty()) return;
  // Matches may lie in closed groups, so the whole tree is opened before the search. The iterator
  // goes from the top and stops at the first caption containing the text in any case: "hil"
  // matches WHILE.
  palette_->expandAll();
  for (QTreeWidgetItemIterator it(palette_); *it != nullptr; ++it) {
    if ((*it)->text(0).toUpper().contains(paletteSearch_->text().toUpper())) {
      // Changing the current item does not emit itemClicked, so the text being typed is not
      // replaced by the caption found.
      palette_->setCurrentItem(*it);
      palette_->scrollToItem(*it);
      return;
    }
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // By the time a key is released the watched widget has handled its press, so the search text and
  // the current item read below are already up to date.
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == paletteSearch_) {
      paletteSearchKey(key);
    } else if (watched == palette_) {
      paletteNodeSelected(palette_->currentItem());
      // Enter moves the focus from the search box to the tree and here back again, one step per
      // release.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        paletteSearch_->setFocus();
        paletteSearch_->setCursorPosition(static_cast<int>(paletteSearch_->selectedText().size()));
      }
    }
  } else if (event->type() == QEvent::MouseButtonPress && watched == memo1_->viewport()) {
    // The press is not swallowed; it continues to the base class like the other events.
    memo1_->hide();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Losing activation sends the same event, so only the gaining side goes on. Column visibility is
  // applied again each time, while firstActivation is emitted once, guarded by activated_.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  ioPanel_->MostrarColumnas(mostrarColumnas_);
  if (debugPanel_ != nullptr) debugPanel_->activated(mostrarColumnas_);
  if (!activated_) {
    activated_ = true;
    emit firstActivation();
  }
}

// --- Leaving ---

void MainWindow::salir() {
  // A second call while leaving is ignored. A modified project is saved here without a question,
  // unlike in closeEvent.
  if (closing_) return;
  if (project_.ProyectoModificado) GuardarComoClick();
  // The documents are asked about before anything stops, so the halt timer never ends
  // the process while a save prompt is open.
  if (!editors_->closeAll()) return;
  // If leaving takes longer than five seconds, halt ends the process. The timer belongs to the
  // window and fires from the event loop, so it is gone once the window has been destroyed.
  haltTimer_ = new QTimer(this);
  haltTimer_->setSingleShot(true);
  connect(haltTimer_, &QTimer::timeout, this, [this] { halt(); });
  haltTimer_->start(5000);
  setWindowTitle(windowTitle() + QStringLiteral(" SALIR"));
  // Set before close(), so that closeEvent skips its question about the project.
  closing_ = true;
  debugger_->setClosing();
  compiler_->liberar();
  QCoreApplication::processEvents();
  close();
}

// The conditions are tested from left to right, so the question appears only for a modified
// project that really exists. Answering no goes on closing without saving.
void MainWindow::closeEvent(QCloseEvent* event) {
  // "Salir" has saved the project already; the window's own close asks first.
  if (!closing_ && project_.ProyectoModificado && project::tieneProyecto(project_) &&
      ui_->confirm("El proyecto se ha modificado. ¿ Guardar ?"))
    GuardarComoClick();
  // If the documents refuse to close, the event is ignored and the window stays open, with neither
  // placement nor control states written.
  if (!editors_->closeAll()) {
    event->ignore();
    return;
  }
  closing_ = true;
  debugger_->setClosing();
  // Runs while the window is still on screen: isVisible() on the status bar would be false once
  // the window is hidden, and the bar would be stored as switched off.
  savePlacement();
  TSvgEditIni::saveAll(paths_.settingsFile);
  event->accept();
}

}  // namespace veltra::shell
