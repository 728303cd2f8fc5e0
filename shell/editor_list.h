#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "shell/code_templates.h"
#include "shell/recent_files.h"
#include "shell/untitled_numbers.h"

class QMdiArea;
class QMdiSubWindow;

namespace veltra::shell {

class EditorForm;

// The document layer: creates the editor windows inside the MDI area, keeps the open ones
// in creation order, numbers the untitled ones, saves, prompts on close and keeps the
// recently used files.
class EditorList : public QObject {
  Q_OBJECT

 public:
  explicit EditorList(QMdiArea* area, QObject* parent = nullptr);

  // Opens a file by name (an empty name makes a new document); a document already open
  // under that name (ignoring case) is brought to the front instead.
  EditorForm* openFile(const QString& name);
  EditorForm* newDocument() { return openFile(QString()); }

  EditorForm* active() const;
  const std::vector<EditorForm*>& editors() const { return editors_; }
  int count() const { return static_cast<int>(editors_.size()); }

  // Save and Save As; false when nothing was written.
  bool save(EditorForm* form);
  bool saveAs(EditorForm* form);
  // Saves under the given name, which the document takes; false when nothing was written.
  bool saveUnder(EditorForm* form, const QString& name);
  // Closes one document with the save prompt; false when it stays open.
  bool close(EditorForm* form);
  // Closes every document from the last opened to the first; false when one stayed open.
  bool closeAll();

  RecentFiles& recentFiles() { return recent_; }
  void setCodeTemplates(std::vector<CodeTemplate> templates) { templates_ = std::move(templates); }

  // The dialogs, replaceable by tests: the save prompt, the save-as name (empty =
  // cancelled) and the error box.
  std::function<QMessageBox::StandardButton(EditorForm*)> askSaveChanges;
  std::function<QString(EditorForm*)> askSaveName;
  std::function<void(const QString&)> showError;

  static QString saveChangesQuestion(const QString& name);

 signals:
  // A document was opened, closed, renamed or saved.
  void documentsChanged();

 private:
  QMdiSubWindow* windowOf(EditorForm* form) const;
  void updateCaption(EditorForm* form);
  void onCloseRequested(EditorForm* form, bool* allow);
  void onClosed(EditorForm* form);

  QMdiArea* area_;
  std::vector<EditorForm*> editors_;
  UntitledNumbers untitled_;
  RecentFiles recent_;
  std::vector<CodeTemplate> templates_;
};

}  // namespace veltra::shell
