#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The project's tables have a member named "slots", which Qt defines as a keyword.
#pragma push_macro("slots")
#undef slots
#include "compiler/compiler.h"
#include "compiler/program_image.h"
#include "link/settings.h"
#include "project/project_commands.h"
#include "project/project_model.h"
#pragma pop_macro("slots")
#include "shell/controller_calls.h"
#include "shell/palette_tree.h"
#include "shell/search_engine.h"
#include "shell/search_state.h"
#include "shell/shell_paths.h"

class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QMenuBar;
class QToolBar;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace veltra::shell {

class CompilePanes;
class DebugPanel;
class DocumentPrinter;
class EditorForm;
class EditorList;
class FifDialog;
class IdeDebugger;
class SearchDialog;
class TFComunicaciones;
class TFBusca;
class TFVars;
class TSvgEditIni;

// TMDIMainForm: the MDI frame of the IDE with its menus, tool bar, instruction palette,
// project tree, compiler panes, help viewers and status bar.
class MainWindow : public QMainWindow, public project::ProjectHost {
  Q_OBJECT

 public:
  // The UI the engines report through; the window's own message boxes when null. The
  // controller side reaches the bus through `calls`; without them nothing answers.
  explicit MainWindow(const ShellPaths& paths, util::UserInterface* ui = nullptr,
                      QWidget* parent = nullptr, ControllerCalls calls = {});
  ~MainWindow() override;

  EditorList* editors() const { return editors_; }
  CompilePanes* panes() const { return panes_; }
  QTreeWidget* palette() const { return palette_; }
  QLineEdit* paletteSearch() const { return paletteSearch_; }
  QTreeWidget* projectTree() const { return projectTree_; }
  QTabWidget* leftTabs() const { return leftTabs_; }
  QSplitter* leftSplitter() const { return outerSplitter_; }
  QSplitter* bottomSplitter() const { return innerSplitter_; }
  QLabel* statusPanel(int index) const { return statusPanels_[static_cast<size_t>(index)]; }
  QAction* action(const QString& name) const;
  project::ProjectModel& project() { return project_; }
  compiler::Compiler& compiler() { return *compiler_; }
  const ShellPaths& paths() const { return paths_; }
  SearchState& searchState() { return search_; }
  FifDialog* fifDialog() const { return fif_; }
  bool mostrarColumnas() const { return mostrarColumnas_; }
  bool copyHexToClipboard() const { return copyHex_; }
  int panel1Width() const { return panel1_; }
  int panel2Height() const { return panel2_; }
  bool closing() const { return closing_; }
  TFComunicaciones* comunicaciones() const { return comunicaciones_; }
  DebugPanel* debugPanel() const { return debugPanel_; }
  IdeDebugger* debugger() const { return debugger_.get(); }

  // The command line: every argument a file to open (a ".kvx" opens that project).
  void openCommandLine(const QStringList& arguments);

  // Commands.
  void compilarExecute();
  void verTabs();
  bool MostrarAyuda(const QString& page);
  void insertTemplate(const QString& text);
  void runDialogItem(DialogItem item, const QString& label);
  void paletteDoubleClick(QTreeWidgetItem* item);
  void paletteNodeSelected(QTreeWidgetItem* item);
  void paletteSearchKey(int key);
  void findCommand(bool replace);
  void findAgain(bool backwards);
  void salir();
  void updateCommands();
  // "Transferir" (F10): the communications window, then its controller to the debugger.
  void IrAComunicaciones();
  // F12: shows or hides the debug panel.
  void toggleDebugPanel();

  // The "Proyecto" menu, the project tree and the declaration windows.
  TFVars* ioPanel() const { return ioPanel_; }
  TFBusca* variableSearch() const { return busca_; }
  void NuevoProyectoClick();
  void AbrirProyectoClick();
  void GuardarProyectoClick();
  void GuardarComoClick();
  void EjemplosClick();
  void TreeProjectDblClick(QTreeWidgetItem* item);
  // F8 and the "Configurar" items: the I/O panel, on a page when one is given.
  void mostrarPanelES(std::optional<int> pagina);
  // F11: the variable search window.
  void mostrarBusqueda();
  // The project file dialogs: the chosen path, empty when cancelled; tests answer them.
  enum class ProjectDialog { Nuevo, Abrir, GuardarComo };
  std::function<QString(ProjectDialog kind, const QString& start)> askProjectFile;

  // Test hooks for the modal dialogs: the expression of a statement template, and the
  // confirmation of each replacement.
  std::function<std::optional<QString>(const QString& label)> askExpression;
  ConfirmReplace confirmReplace;
  // What the halt timer does 5 s after "Salir": end the process at once.
  std::function<void()> halt;
  bool haltPending() const { return haltTimer_ != nullptr && haltTimer_->isActive(); }
  // Runs a find or replace dialog; false when cancelled.
  std::function<bool(SearchDialog&)> runSearchDialog;
  // Shows the communications window and returns when it has closed (modal by default).
  std::function<void(TFComunicaciones&)> runComunicaciones;

  // ProjectHost
  void closeAllEditors() override;
  void openEditor(const std::filesystem::path& file) override;
  void saveAllEditors() override;
  void setProjectCaption(const std::string& caption) override;
  void stopAnimation() override;
  void rebuildZurStatus() override;
  bool saveEditorAs(const std::filesystem::path& current,
                    const std::filesystem::path& target) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 signals:
  void firstActivation();
  // The project's watch list changed (a debug mark in the I/O panel, a project opened or
  // created); the debug panel's watch grid follows it.
  void watchListChanged();

 private:
  void buildLayout();
  QWidget* buildLeftPanel();
  void buildActions();
  void buildMenus();
  void buildToolBar();
  void buildStatusBar();
  void fillPalette();
  void readMainSettings();
  void loadPlacement();
  void savePlacement();
  void rebuildRecentMenu();
  void refreshProjectTree();
  void updateStatusBar();
  void tileSubWindows(Qt::Orientation orientation);
  void printActive();
  compiler::AjustesImagen ajustesImagen() const;
  QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                      const std::function<void()>& handler);
  // The controller side: the communications window, the debug panel and the debugger.
  void buildController();
  void buildDebugActions();
  void buildDebugMenu(QMenuBar* bar);
  void updateDebugCommands();
  void buildProjectWindows();
  void buildProjectActions();
  // "Proyecto" and "Configurar" go before "Programa", which gets "Listado de Variables";
  // "Ayuda" gets "Ejemplos".
  void addProjectMenus(QMenuBar* bar, QMenu* programa, QMenu* ayuda);
  void addProjectTools(QToolBar* tools);
  void abrirProyecto(const QString& path);
  void projectReplaced();
  QString runProjectDialog(ProjectDialog kind, const QString& start);

  ShellPaths paths_;
  std::unique_ptr<util::UserInterface> ownUi_;
  util::UserInterface* ui_;
  link::Utiles utiles_;
  project::ProjectModel project_;
  std::unique_ptr<compiler::Compiler> compiler_;
  ControllerCalls calls_;
  SearchState search_;

  QMdiArea* mdi_ = nullptr;
  EditorList* editors_ = nullptr;
  CompilePanes* panes_ = nullptr;
  QSplitter* outerSplitter_ = nullptr;
  QSplitter* innerSplitter_ = nullptr;
  QTabWidget* leftTabs_ = nullptr;
  QTreeWidget* palette_ = nullptr;
  QLineEdit* paletteSearch_ = nullptr;
  QTreeWidget* projectTree_ = nullptr;
  QPlainTextEdit* memo1_ = nullptr;
  FifDialog* fif_ = nullptr;
  DocumentPrinter* printer_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  std::array<QLabel*, 5> statusPanels_{};
  std::map<QString, QAction*> actions_;
  QTimer* haltTimer_ = nullptr;
  TFComunicaciones* comunicaciones_ = nullptr;
  DebugPanel* debugPanel_ = nullptr;
  std::unique_ptr<IdeDebugger> debugger_;
  bool transfiriendo_ = false;
  TFVars* ioPanel_ = nullptr;
  TFBusca* busca_ = nullptr;
  TSvgEditIni* controlState_ = nullptr;

  bool mostrarColumnas_ = false;
  bool copyHex_ = false;
  int panel1_ = 200;
  int panel2_ = 200;
  bool closing_ = false;
  bool activated_ = false;
};

}  // namespace veltra::shell
