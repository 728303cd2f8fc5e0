// The main window's commands: actions with their short-cuts, menus, tool bar, status bar,
// the enabling rules, search and printing.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

#include "shell/about_box.h"
#include "shell/basic_lexer.h"
#include "shell/compile_panes.h"
#include "shell/document_printer.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/main_window.h"
#include "shell/search_dialogs.h"

namespace veltra::shell {

// Creates the window's commands as named actions and places them in the menus and the tool bar.
// addCommand files each action in actions_ under its name, and the other methods fetch it by that
// name, so buildActions must run before the menus and tool bar are built. updateCommands then
// enables or disables the file, edit, search and print commands from the active editor and
// refreshes the status bar. Searches share search_: the dialog fills it, and the repeat keys reuse
// it.
QAction* MainWindow::addCommand(const QString& name, const QString& caption,
                                const QKeySequence& key, const std::function<void()>& handler) {
  auto* act = new QAction(caption, this);
  act->setObjectName(name);
  if (!key.isEmpty()) act->setShortcut(key);
  // With application context the key also works while another window of the program is active, not
  // just this one.
  act->setShortcutContext(Qt::ApplicationShortcut);
  connect(act, &QAction::triggered, this, handler);
  // Qt fires a shortcut only for an action that belongs to a widget; adding it to the window makes
  // the key work even when no menu or tool bar holds the action.
  addAction(act);
  actions_[name] = act;
  return act;
}

void MainWindow::buildActions() {
  // Gives the active document's editor, or null without one. The edit handlers below use the
  // result unchecked and rely on updateCommands to keep their actions disabled while no document
  // is active.
  auto editor = [this] {
    EditorForm* form = editors_->active();
    return form ? form->editor() : nullptr;
  };
  addCommand("actFileNew", "&New", QKeySequence::New, [this] { editors_->newDocument(); });
  addCommand("actFileOpen", "&Open...", QKeySequence::Open, [this] {
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Abrir"), QString(),
                                      QStringLiteral("fichero veltra (*.bas);;todo (*)"));
    // A cancelled dialog returns an empty list, so nothing is opened.
    for (const QString& file : files) editors_->openFile(file);
  });
  addCommand("actFileSave", "&Save", QKeySequence::Save,
             [this] { editors_->save(editors_->active()); });
  addCommand("actFileSaveAs", "Save &As...", {}, [this] { editors_->saveAs(editors_->active()); });
  addCommand("actFileClose", "&Close", QKeySequence(Qt::CTRL | Qt::Key_F4), [this] {
    if (EditorForm* form = editors_->active()) editors_->close(form);
  });
  addCommand("actFileCloseAll", "Close All Fi&les", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4),
             [this] { editors_->closeAll(); });
  addCommand("actFileExit", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });
  addCommand("actEditCut", "Cu&t", QKeySequence::Cut, [editor] { editor()->cut(); });
  addCommand("actEditCopy", "&Copy", QKeySequence::Copy, [editor] { editor()->copy(); });
  addCommand("actEditPaste", "&Paste", QKeySequence::Paste, [editor] { editor()->paste(); });
  addCommand("actEditDelete", "De&lete", {}, [editor] { editor()->removeSelectedText(); });
  addCommand("actEditSelectAll", "Select &All", QKeySequence::SelectAll,
             [editor] { editor()->selectAll(); });
  addCommand("actEditUndo", "&Undo", QKeySequence::Undo, [editor] { editor()->undo(); });
  addCommand("actEditRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
             [editor] { editor()->redo(); });
  addCommand("actSearchFind", "&Find...", QKeySequence::Find, [this] { findCommand(false); });
  addCommand("actSearchFindNext", "Find &Next", QKeySequence(Qt::Key_F3),
             [this] { findAgain(false); });
  addCommand("actSearchFindPrev", "Find &Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3),
             [this] { findAgain(true); });
  addCommand("actSearchReplace", "&Replace...", QKeySequence(Qt::CTRL | Qt::Key_H),
             [this] { findCommand(true); });

  addCommand("ConfigurarImpresora", "Configurar Impresora", {}, [this] { printer_->setup(this); });
  addCommand("Imprimir", "Imprimir", {}, [this] { printActive(); });
  addCommand("Cascada", "Cascada", {}, [this] { mdi_->cascadeSubWindows(); });
  addCommand("MosaicoHorizontal", "Mosaico horizontal", {},
             [this] { tileSubWindows(Qt::Horizontal); });
  addCommand("MosaicoVertical", "Mosaico vertical", {}, [this] { tileSubWindows(Qt::Vertical); });
  addCommand("compilar", "Compilar", QKeySequence(Qt::Key_F9), [this] {
    compilarExecute();
  })->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  addCommand("VerTabs", "Ver/Ocultar detalles de compilación", QKeySequence(Qt::Key_F7),
             [this] { verTabs(); });
  addCommand("ManualProgramacion", "Manual Programación", {},
             [this] { MostrarAyuda(QStringLiteral("manualprogramacion")); });
  addCommand("ProductoNorbex", "Producto Norbex", {},
             [this] { MostrarAyuda(QStringLiteral("ProductoNorbex")); });
  // This page and the release notes open in the system's default program, while the two manuals
  // above go through MostrarAyuda.
  addCommand("Ayuda", "Ayuda", {}, [this] {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(paths_.helpPage("p0000").string())));
  });
  addCommand("Novedades", "Novedades", {}, [this] {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(paths_.releaseNotes().string())));
  });
  addCommand("AcercaDe", "Acerca de", {}, [this] {
    AboutBox about(QStringLiteral("https://www.norbex-control.example"), this);
    about.versionLabel()->setText(kVersionText.trimmed());
    about.exec();
  });
  addCommand("Salir", "Salir", {}, [this] {
    salir();
  })->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

  // Must come before buildMenus and buildToolBar, which both look up "Transferir".
  buildDebugActions();

  action("actFileNew")->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  action("actFileOpen")->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  action("actFileSave")->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  buildProjectActions();
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  QMenu* fichero = bar->addMenu(QStringLiteral("&Fichero"));
  fichero->addAction(action("actFileNew"));
  fichero->addAction(action("actFileOpen"));
  // Only the empty submenu is made here; rebuildRecentMenu fills it and needs this pointer to be
  // set.
  recentMenu_ = fichero->addMenu(QStringLiteral("&Recent Files"));
  fichero->addAction(action("actFileSave"));
  fichero->addAction(action("actFileSaveAs"));
  fichero->addAction(action("actFileClose"));
  fichero->addAction(action("actFileCloseAll"));
  fichero->addSeparator();
  fichero->addAction(action("ConfigurarImpresora"));
  fichero->addAction(action("Imprimir"));
  fichero->addSeparator();
  fichero->addAction(action("actFileExit"));

  QMenu* edicion = bar->addMenu(QStringLiteral("&Edición"));
  // An empty name stands for a separator, so the order of this list is the order of the menu.
  for (const char* name : {"actEditUndo", "actEditRedo", "", "actEditCut", "actEditCopy",
                           "actEditPaste", "actEditDelete", "actEditSelectAll", "", "actSearchFind",
                           "actSearchFindNext", "actSearchFindPrev", "actSearchReplace"}) {
    if (*name == '\0')
      edicion->addSeparator();
    else
      edicion->addAction(action(QString::fromUtf8(name)));
  }

  QMenu* programa = bar->addMenu(QStringLiteral("&Programa"));
  programa->addAction(action("compilar"));
  programa->addAction(action("VerTabs"));
  programa->addAction(action("Transferir"));
  // Top-level menus appear in the order they are added, so this call puts "Debugger" between
  // "Programa" and "Ventanas".
  buildDebugMenu(bar);

  QMenu* ventanas = bar->addMenu(QStringLiteral("&Ventanas"));
  ventanas->addAction(action("Cascada"));
  ventanas->addAction(action("MosaicoHorizontal"));
  ventanas->addAction(action("MosaicoVertical"));

  QMenu* ayuda = bar->addMenu(QStringLiteral("A&yuda"));
  ayuda->addAction(action("ManualProgramacion"));
  ayuda->addAction(action("ProductoNorbex"));
  ayuda->addAction(action("Ayuda"));
  // Waits until both menus passed in exist, because it adds entries to them and places its own
  // menus relative to "Programa".
  addProjectMenus(bar, programa, ayuda);
  QMenu* about = bar->addMenu(QStringLiteral("&?"));
  about->addAction(action("Novedades"));
  about->addAction(action("AcercaDe"));
}

void MainWindow::buildToolBar() {
  QToolBar* tools = addToolBar(QStringLiteral("Herramientas"));
  tools->setObjectName(QStringLiteral("ToolBar1"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->addAction(action("actFileNew"));
  tools->addAction(action("actFileOpen"));
  tools->addAction(action("actFileSave"));
  tools->addSeparator();
  addProjectTools(tools);
  tools->addAction(action("compilar"));
  tools->addAction(action("Transferir"));
  tools->addSeparator();
  tools->addAction(action("Salir"));
}

void MainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  // One minimum width per status panel; the loop indexes this array by panel number, so adding a
  // panel means adding a width. The last has no minimum and instead takes the stretch, filling
  // whatever the others leave.
  const int widths[] = {110, 80, 110, 220, 0};
  for (size_t i = 0; i < statusPanels_.size(); ++i) {
    auto* panel = new QLabel(bar);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setMinimumWidth(widths[i]);
    // The centred panels 0 to 2 are written by updateStatusBar; panels 3 and 4 are handed to the
    // debugger.
    if (i < 3) panel->setAlignment(Qt::AlignCenter);
    bar->addWidget(panel, i == 4 ? 1 : 0);
    statusPanels_[i] = panel;
  }
}

// Without an active document the three strings stay empty, which clears the panels instead of
// leaving the last document's values there.
void MainWindow::updateStatusBar() {
  EditorForm* form = editors_->active();
  QString position;
  QString modified;
  QString mode;
  if (form != nullptr) {
    QsciScintilla* ed = form->editor();
    int line = 0;
    int index = 0;
    ed->getCursorPosition(&line, &index);
    // The index counts characters, but the panel shows the visual column, in which a tab counts up
    // to its tab stop. Just after a leading tab of width 4 the index is 1 and the column 4, shown
    // as 5.
    const int column = static_cast<int>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN,
                          static_cast<unsigned long>(ed->positionFromLineIndex(line, index))));
    // The editor counts lines and columns from 0 and the user from 1, so the start of the text
    // reads 1:1. The padding keeps the width steady as the numbers grow.
    position = QString::asprintf(" %6d:%3d ", line + 1, column + 1);
    if (form->isModified()) modified = QStringLiteral("Modified");
    // Read-only wins over the typing mode, since overwriting means nothing in a text that cannot
    // change.
    mode = form->isReadOnly()    ? QStringLiteral("Solo Lectura")
           : ed->overwriteMode() ? QStringLiteral("Sobrescribir")
                                 : QStringLiteral("Insertar");
  }
  statusPanels_[0]->setText(position);
  statusPanels_[1]->setText(modified);
  statusPanels_[2]->setText(mode);
}

// Works out the state afresh on each call. Every flag taken from the document is tested together
// with form, so without an active document they are all false and the commands that need one go
// grey.
void MainWindow::updateCommands() {
  EditorForm* form = editors_->active();
  QsciScintilla* ed = form ? form->editor() : nullptr;
  const bool selection = form && form->hasSelection();
  const bool readOnly = form && form->isReadOnly();
  const bool notEmpty = form && !form->isEmpty();
  const bool searchText = !search_.text.empty();
  // A document that has no file name yet can be saved even when unmodified, for instance a new
  // empty one.
  action("actFileSave")->setEnabled(form && (form->isModified() || form->fileName.isEmpty()));
  action("actFileSaveAs")->setEnabled(form != nullptr);
  action("actFileClose")->setEnabled(form != nullptr);
  action("actFileCloseAll")->setEnabled(editors_->count() > 0);
  action("actEditCut")->setEnabled(selection && !readOnly);
  action("actEditCopy")->setEnabled(selection);
  action("actEditPaste")
      ->setEnabled(ed && !readOnly && ed->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
  action("actEditDelete")->setEnabled(selection && !readOnly);
  action("actEditSelectAll")->setEnabled(form != nullptr);
  action("actEditUndo")->setEnabled(ed && ed->isUndoAvailable());
  action("actEditRedo")->setEnabled(ed && ed->isRedoAvailable());
  action("actSearchFind")->setEnabled(notEmpty);
  // Repeating needs a text from an earlier search as well as a document with content; findAgain
  // checks for the text again itself.
  action("actSearchFindNext")->setEnabled(notEmpty && searchText);
  action("actSearchFindPrev")->setEnabled(notEmpty && searchText);
  action("actSearchReplace")->setEnabled(notEmpty && !readOnly);
  action("Imprimir")->setEnabled(form != nullptr);
  updateStatusBar();
}

void MainWindow::rebuildRecentMenu() {
  // Clearing also deletes the entries the menu owns, and their connections with them, so repeated
  // rebuilds do not pile up handlers.
  recentMenu_->clear();
  const auto& files = editors_->recentFiles().files();
  // Makes a fixed number of entries and hides those beyond the list. With three recent files, the
  // first three are shown and the rest stay invisible.
  for (size_t i = 0; i < RecentFiles::kMaximo; ++i) {
    QAction* entry = recentMenu_->addAction(QString());
    if (i < files.size()) {
      const QString file = QString::fromStdString(files[i]);
      // The ampersand makes the number the access key: the first file reads "1" and its path, and
      // opens with the 1 key while the menu is up.
      entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(file));
      // The path is captured by value, so the entry does not depend on the recent list, which may
      // change later.
      connect(entry, &QAction::triggered, this, [this, file] { editors_->openFile(file); });
    } else {
      entry->setVisible(false);
    }
  }
  recentMenu_->setEnabled(!files.empty());
}

// Runs the find or replace dialog on the shared search state, then the search itself on the active
// document. The state is stored only after the dialog is accepted, so cancelling leaves the
// previous text ready for F3.
void MainWindow::findCommand(bool replace) {
  EditorForm* form = editors_->active();
  if (form == nullptr) return;
  SearchDialog dialog(replace, this);
  dialog.load(search_);
  const bool accepted =
      runSearchDialog ? runSearchDialog(dialog) : dialog.exec() == QDialog::Accepted;
  // Brings the main window back to the front whether the dialog was accepted or cancelled.
  activateWindow();
  if (!accepted) return;
  dialog.store(search_);
  // The first run follows the dialog's choice of starting point. Once it has run the flag is set
  // to true, so F3 goes on from the caret rather than starting over. The flag lives in the form,
  // so each document keeps its own.
  form->continueFromCaret = search_.fromCaret;
  if (!search_.text.empty()) {
    runSearch(form->editor(), search_, {search_.backwards, form->continueFromCaret, replace},
              confirmReplace);
    form->continueFromCaret = true;
  }
  updateCommands();
}

void MainWindow::findAgain(bool backwards) {
  EditorForm* form = editors_->active();
  if (form == nullptr || search_.text.empty()) return;
  // The direction comes from the key and not from search_.backwards, so Shift+F3 does not alter
  // the stored direction. The last value is false, so a repeat after a replace only finds.
  runSearch(form->editor(), search_, {backwards, form->continueFromCaret, false});
  form->continueFromCaret = true;
}

// Horizontal stacks full-width rows and vertical sets full-height columns side by side. Sizes use
// integer division, so a few pixels may stay free at the edge: three windows in a height of 500
// get 166 each and leave 2 below.
void MainWindow::tileSubWindows(Qt::Orientation orientation) {
  const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  // Also keeps the divisions below from dividing by zero.
  if (windows.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    // A maximized or minimized window has to return to its normal state first, or it would not
    // take its place in the tiling.
    windows[i]->showNormal();
    if (orientation == Qt::Horizontal) {
      const int h = area.height() / n;
      windows[i]->setGeometry(0, i * h, area.width(), h);
    } else {
      const int w = area.width() / n;
      windows[i]->setGeometry(i * w, 0, w, area.height());
    }
  }
}

void MainWindow::printActive() {
  EditorForm* form = editors_->active();
  if (form == nullptr) return;
  // The printer gets the project's file name along with the text, not the name of the document
  // being printed.
  printer_->print(this, form->editor(), QString::fromStdString(project_.FicheroProyecto));
}

}  // namespace veltra::shell
