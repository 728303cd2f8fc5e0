// The main window's project side: the "Proyecto" and "Configurar" menus with their tool
// buttons, the project tree, the I/O panel and the variable search window.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include "shell/compile_panes.h"
#include "shell/control_state.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/io_panel.h"
#include "shell/main_window.h"
#include "shell/variable_search.h"

#pragma push_macro("slots")
#undef slots
#include "project/variable_names.h"
#pragma pop_macro("slots")

namespace veltra::shell {

namespace fs = std::filesystem;

namespace {

// Qt reads the std::string as UTF-8, and path below writes UTF-8 back, so a name with accents
// survives the round trip where the platform's narrow path encoding is UTF-8 too.
QString qpath(const fs::path& path) {
  return QString::fromStdString(path.string());
}

fs::path path(const QString& text) {
  return fs::path(text.toStdString());
}

}  // namespace

// The commands get their file names through the askProjectFile member set here, not by calling
// runProjectDialog themselves, so assigning another callable replaces the dialog for all of them
// at once.
void MainWindow::buildProjectWindows() {
  ioPanel_ = new TFVars(project_, *ui_, this);
  busca_ = new TFBusca(this);
  // The search window has the focus when a name is picked, so the main window is activated before
  // the text goes in.
  busca_->insertar = [this](const QString& name) {
    activateWindow();
    insertTemplate(name);
  };
  connect(ioPanel_, &TFVars::watchListChanged, this, &MainWindow::watchListChanged);
  connect(ioPanel_, &TFVars::zurUnitsChanged, this, [this] { rebuildZurStatus(); });
  // The declared names may have changed while the panel was open, so the search list is filled
  // again once it hides.
  connect(ioPanel_, &TFVars::hidden, this,
          [this] { busca_->rellenar(project::nombresDeclarados(project_)); });
  askProjectFile = [this](ProjectDialog kind, const QString& start) {
    return runProjectDialog(kind, start);
  };
}

// Must run before addProjectMenus and addProjectTools, which look the actions up by the names
// given here. Order matters inside as well: BtnListadoVariables borrows the icon of
// ListadoVariables, so that command has to exist first.
void MainWindow::buildProjectActions() {
  const QKeySequence none;
  addCommand("NuevoProyecto", "Nuevo", none, [this] { NuevoProyectoClick(); });
  addCommand("AbrirProyecto", "Abrir", none, [this] { AbrirProyectoClick(); });
  addCommand("GuardarProyecto", "Guardar", none, [this] { GuardarProyectoClick(); });
  addCommand("GuardarComo", "Guardar Como", none, [this] { GuardarComoClick(); });
  // The action still joins the "Proyecto" menu, but Qt shows no entry for an invisible action.
  addCommand("CompilarProyecto", "Compilar", none, [this] {
    compilarExecute();
  })->setVisible(false);

  // F8 belongs to the action; the menu items show it beside their page.
  addCommand("Variables", "Panel E/S", QKeySequence(Qt::Key_F8), [this] {
    mostrarPanelES(std::nullopt);
  })->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  // The position in this array is the page number handed to the panel, and the text is both
  // caption and command name suffix. Entry 2 gives the command "ConfigurarTemporizadores", which
  // opens page 2. addProjectMenus spells these names out again, so both places must change
  // together.
  const char* pages[] = {"Zurs", "Variables", "Temporizadores", "Horarios"};
  for (int page = 0; page < 4; ++page) {
    const QString caption = QString::fromUtf8(pages[page]);
    // Qt draws the text after the tab in the shortcut column without binding the key. A real F8 on
    // these actions as well would make the shortcut ambiguous, and Qt would then trigger none of
    // them.
    addCommand(QStringLiteral("Configurar") + caption, caption + QStringLiteral("\tF8"), none,
               [this, page] { mostrarPanelES(page); });
  }
  addCommand("ListadoVariables", "Listado de Variables", QKeySequence(Qt::Key_F11), [this] {
    mostrarBusqueda();
  })->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  addCommand("Ejemplos", "Ejemplos", none, [this] {
    EjemplosClick();
  })->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));

  // Tool buttons with their own captions.
  addCommand("BtnAbrirProyecto", "Abrir proyecto", none, [this] {
    AbrirProyectoClick();
  })->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  addCommand("BtnGuardarProyecto", "Guardar proyecto", none, [this] {
    GuardarProyectoClick();
  })->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
  addCommand("BtnListadoVariables", "Listado de variables", none, [this] {
    mostrarBusqueda();
  })->setIcon(action("ListadoVariables")->icon());
}

void MainWindow::addProjectMenus(QMenuBar* bar, QMenu* programa, QMenu* ayuda) {
  auto* proyecto = new QMenu(QStringLiteral("P&royecto"), bar);
  for (const char* name :
       {"NuevoProyecto", "AbrirProyecto", "GuardarProyecto", "GuardarComo", "CompilarProyecto"})
    proyecto->addAction(action(QString::fromUtf8(name)));
  auto* configurar = new QMenu(QStringLiteral("&Configurar"), bar);
  for (const char* name :
       {"ConfigurarZurs", "ConfigurarVariables", "ConfigurarTemporizadores", "ConfigurarHorarios"})
    configurar->addAction(action(QString::fromUtf8(name)));
  // Both menus go in front of the same anchor, so the call order is the display order: Proyecto,
  // Configurar, then programa.
  bar->insertMenu(programa->menuAction(), proyecto);
  bar->insertMenu(programa->menuAction(), configurar);
  programa->addAction(action("ListadoVariables"));
  // Places Ejemplos directly above Ayuda. That action is not created by buildProjectActions, so it
  // has to be registered beforehand.
  ayuda->insertAction(action("Ayuda"), action("Ejemplos"));
}

void MainWindow::addProjectTools(QToolBar* tools) {
  tools->addAction(action("BtnAbrirProyecto"));
  tools->addAction(action("BtnGuardarProyecto"));
  tools->addAction(action("Ejemplos"));
  tools->addSeparator();
  tools->addAction(action("Variables"));
  tools->addAction(action("BtnListadoVariables"));
  tools->addSeparator();
}

// Returns an empty string when the user cancels, which callers take as "do nothing". The start
// argument may be empty, a folder or a file.
QString MainWindow::runProjectDialog(ProjectDialog kind, const QString& start) {
  QFileDialog dialog(this);
  // Added to a name typed without an extension: "casa" comes back as "casa.kvx".
  dialog.setDefaultSuffix(QStringLiteral("kvx"));
  if (kind == ProjectDialog::Abrir) {
    dialog.setWindowTitle(QStringLiteral("Abrir proyecto"));
    dialog.setNameFilters({QStringLiteral("Proyecto Veltra (*.kvx)"), QStringLiteral("Todo (*)")});
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
  } else {
    dialog.setWindowTitle(kind == ProjectDialog::Nuevo ? QStringLiteral("Nuevo proyecto")
                                                       : QStringLiteral("Guardar proyecto como"));
    dialog.setNameFilters({QStringLiteral("proyecto veltra (*.kvx)"), QStringLiteral("todo (*)")});
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The command asks before replacing a project.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  }
  // Neither dialog requires the file to exist.
  dialog.setFileMode(QFileDialog::AnyFile);
  // Anything that is not an existing folder is treated as a file, even if it is not on disk.
  // "/p/casa.kvx" opens "/p" with "casa.kvx" filled in, while the folder "/p" opens with no name.
  // An empty start leaves Qt's own default folder.
  const QFileInfo info(start);
  if (!start.isEmpty() && !info.isDir()) {
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  } else if (!start.isEmpty()) {
    dialog.setDirectory(start);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  // value(0) gives an empty string for an empty list, where indexing would be out of range.
  return dialog.selectedFiles().value(0);
}

void MainWindow::NuevoProyectoClick() {
  const QString start = project::tieneProyecto(project_)
                            ? qpath(fs::path(project_.FicheroProyecto).parent_path())
                            : QString();
  const QString chosen = askProjectFile(ProjectDialog::Nuevo, start);
  if (chosen.isEmpty()) return;
  project::nuevoProyecto(project_, path(chosen), *ui_, *this);
  // Reads the resulting state from project_ itself, so it runs without looking at what
  // nuevoProyecto returned.
  projectReplaced();
}

void MainWindow::AbrirProyectoClick() {
  const QString start = project::tieneProyecto(project_)
                            ? qpath(fs::path(project_.FicheroProyecto).parent_path())
                            : QString();
  const QString chosen = askProjectFile(ProjectDialog::Abrir, start);
  if (!chosen.isEmpty()) abrirProyecto(chosen);
}

void MainWindow::EjemplosClick() {
  const QString chosen = askProjectFile(ProjectDialog::Abrir, qpath(paths_.examplesFolder()));
  if (!chosen.isEmpty()) abrirProyecto(chosen);
}

// Shared by the open command and the examples. The windows are refreshed after a failure too,
// because they must match whatever project_ holds by then.
void MainWindow::abrirProyecto(const QString& file) {
  if (!project::abrirProyecto(project_, path(file), *ui_, *this)) {
    projectReplaced();
    return;
  }
  // Start from the help page with the details hidden, so a page from the previous project does not
  // stay up when this one has none.
  panes_->showAyuda();
  panes_->setDetallesVisible(false);
  const fs::path html = project_.companion(".html");
  std::error_code ec;
  // The error_code overload does not throw on a file system error; it returns false, and the
  // details stay hidden as for a missing page.
  if (fs::is_regular_file(html, ec)) {
    panes_->setDetallesVisible(true);
    panes_->detalles()->setSource(QUrl::fromLocalFile(qpath(html)));
    panes_->showDetalles();
  }
  projectReplaced();
}

void MainWindow::GuardarProyectoClick() {
  project::guardarProyecto(project_, *ui_, *this);
}

void MainWindow::GuardarComoClick() {
  if (!project::tieneProyecto(project_)) return;
  // Passes the full file name, so the dialog opens with the current name filled in; the new and
  // open commands pass just the folder.
  const QString chosen =
      askProjectFile(ProjectDialog::GuardarComo, QString::fromStdString(project_.FicheroProyecto));
  if (chosen.isEmpty()) return;
  if (project::guardarComo(project_, path(chosen), *ui_, *this)) refreshProjectTree();
}

// Brings the caption, tree, I/O panel, search list and watch list listeners in line with project_.
// It also handles the case of no open project, where the caption ends after "Proyecto: ".
void MainWindow::projectReplaced() {
  const bool open = project::tieneProyecto(project_);
  setProjectCaption("Proyecto: " +
                    (open ? fs::path(project_.FicheroProyecto).filename().string() : ""));
  if (open) {
    refreshProjectTree();
  } else {
    // The root item stays and must already exist. takeChildren hands ownership of the detached
    // items to the caller, so they have to be deleted here.
    qDeleteAll(projectTree_->topLevelItem(0)->takeChildren());
  }
  ioPanel_->refrescar();
  busca_->rellenar(project::nombresDeclarados(project_));
  emit watchListChanged();
}

void MainWindow::TreeProjectDblClick(QTreeWidgetItem* item) {
  // The root item has no parent and stands for no file, so a double-click on it is ignored.
  if (item == nullptr || item->parent() == nullptr || !project::tieneProyecto(project_)) return;
  // Files of the list sit beside the project file.
  const fs::path file = fs::path(project_.FicheroProyecto).parent_path() / path(item->text(0));
  editors_->openFile(qpath(file));
  MostrarAyuda(QString::fromStdString(project_.nombreProyecto()));
}

// An empty pagina asks for no particular page. The project is marked modified on every call,
// whether or not the user then edits anything.
void MainWindow::mostrarPanelES(std::optional<int> pagina) {
  stopAnimation();
  ioPanel_->mostrar(pagina);
  project_.ProyectoModificado = true;
}

void MainWindow::mostrarBusqueda() {
  // Filled on each opening, so the list shows the names declared at that moment.
  busca_->rellenar(project::nombresDeclarados(project_));
  placeOverParent(busca_);
  busca_->show();
  // show does nothing for a window that is already visible but covered, so it is also raised and
  // activated. The focus goes to the edit field last, ready for typing.
  busca_->raise();
  busca_->activateWindow();
  busca_->edit()->setFocus();
}

// Works through an editor form instead of copying the file on disk: openFile supplies the form for
// current, and saveUnder's result is the return value.
bool MainWindow::saveEditorAs(const fs::path& current, const fs::path& target) {
  EditorForm* form = editors_->openFile(qpath(current));
  return editors_->saveUnder(form, qpath(target));
}

}  // namespace veltra::shell
