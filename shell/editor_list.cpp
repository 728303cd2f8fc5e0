/*
 * Manages the open editor forms inside the MDI area, from opening through saving to closing.
 * However a window is closed, its form asks through closeRequested and reports through closed, and
 * the handlers here answer and do the bookkeeping, so editors_ shrinks only in onClosed. Untitled
 * numbers are taken when a nameless document opens and given back when it is saved under a name or
 * closed. The prompts are callable members with defaults set in the constructor. The signal
 * documentsChanged tells listeners to look at the documents again.
 */
#include "shell/editor_list.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "shell/basic_lexer.h"
#include "shell/editor_form.h"

namespace veltra::shell {

EditorList::EditorList(QMdiArea* area, QObject* parent) : QObject(parent), area_(area) {
  askSaveChanges = [](EditorForm* form) {
    QApplication::beep();
    return QMessageBox::question(
        form, QApplication::applicationName(), saveChangesQuestion(form->documentName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  };
  // The dialog starts at the document's current path if it has one. A cancelled dialog gives an
  // empty string, which saveAs treats as a refusal.
  askSaveName = [](EditorForm* form) {
    const QString folder = form->fileName.isEmpty() ? QString() : form->fileName;
    return QFileDialog::getSaveFileName(
        form, QStringLiteral("Save As"), folder,
        BasicLexer::defaultFilter() + QStringLiteral(";;All files (*)"));
  };
  showError = [this](const QString& text) {
    QMessageBox::critical(area_, QApplication::applicationName(), text);
  };
}

QString EditorList::saveChangesQuestion(const QString& name) {
  return QStringLiteral("El fichero \"%1\" ha cambiado.\r\n\r\n¿ Salvar los cambios ?").arg(name);
}

QMdiSubWindow* EditorList::windowOf(EditorForm* form) const {
  for (QMdiSubWindow* window : area_->subWindowList())
    if (window->widget() == form) return window;
  return nullptr;
}

EditorForm* EditorList::active() const {
  QMdiSubWindow* window = area_->activeSubWindow();
  // Qt reports no active subwindow while the main window itself is inactive; the current one still
  // names the document last worked on.
  if (window == nullptr) window = area_->currentSubWindow();
  return window ? qobject_cast<EditorForm*>(window->widget()) : nullptr;
}

EditorForm* EditorList::openFile(const QString& name) {
  QString path;
  if (!name.isEmpty()) {
    path = QFileInfo(name).absoluteFilePath();
    // An opened path leaves the recent list and comes back in onClosed.
    recent_.remove(path.toStdString());
    for (EditorForm* form : editors_) {
      // A document that is already open is brought forward instead of being loaded twice, even if
      // the path differs in case. Untitled forms have an empty name and cannot match.
      if (form->fileName.compare(path, Qt::CaseInsensitive) == 0) {
        area_->setActiveSubWindow(windowOf(form));
        return form;
      }
    }
  }
  auto* form = new EditorForm;
  // All forms share this one list, which stays in the EditorList.
  form->setCodeTemplates(&templates_);
  form->fileName = path;
  if (path.isEmpty()) form->untitledNumber = untitled_.take();
  // A path that does not exist yet is no error: the editor starts empty and the first save creates
  // the file.
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    QString error;
    if (!form->loadFile(path, error)) showError(error);
  }
  connect(form, &EditorForm::closeRequested, this, &EditorList::onCloseRequested);
  connect(form, &EditorForm::closed, this, &EditorList::onClosed);
  // Connected after loading, so that filling the editor sends no signal; the single emit at the
  // end covers it.
  connect(form->editor(), &QsciScintilla::modificationChanged, this, &EditorList::documentsChanged);
  QMdiSubWindow* window = area_->addSubWindow(form);
  // Closing the window also destroys the form inside it, so a pointer to a form must not be kept
  // past its close.
  window->setAttribute(Qt::WA_DeleteOnClose);
  editors_.push_back(form);
  updateCaption(form);
  window->showMaximized();
  area_->setActiveSubWindow(window);
  form->editor()->setFocus();
  emit documentsChanged();
  return form;
}

void EditorList::updateCaption(EditorForm* form) {
  if (QMdiSubWindow* window = windowOf(form))
    window->setWindowTitle(form->documentName() + QStringLiteral(" - Editor"));
}

bool EditorList::save(EditorForm* form) {
  if (form == nullptr) return false;
  if (form->fileName.isEmpty()) return saveAs(form);
  QString error;
  if (!form->saveFile(error)) {
    showError(error);
    return false;
  }
  emit documentsChanged();
  return true;
}

bool EditorList::saveAs(EditorForm* form) {
  if (form == nullptr) return false;
  const QString chosen = askSaveName(form);
  if (chosen.isEmpty()) return false;
  return saveUnder(form, chosen);
}

// The name changes first because saveFile writes to the form's own file name. If the write fails,
// the old name and number are put back.
bool EditorList::saveUnder(EditorForm* form, const QString& chosen) {
  if (form == nullptr) return false;
  const QString previousName = form->fileName;
  const int previousNumber = form->untitledNumber;
  form->fileName = QFileInfo(chosen).absoluteFilePath();
  form->untitledNumber = -1;
  QString error;
  if (!form->saveFile(error)) {
    form->fileName = previousName;
    form->untitledNumber = previousNumber;
    showError(error);
    return false;
  }
  // For a document that already had a name this passes -1.
  untitled_.release(previousNumber);
  updateCaption(form);
  emit documentsChanged();
  return true;
}

void EditorList::onCloseRequested(EditorForm* form, bool* allow) {
  // The answer was preset to true by closeEvent, so an unchanged document closes without a
  // question.
  if (!form->isModified()) return;
  area_->setActiveSubWindow(windowOf(form));
  // After "Yes" the window closes only if the save succeeded, so a cancelled file dialog or a
  // write error keeps it open. "No" leaves the answer at true, and any other reply refuses.
  switch (askSaveChanges(form)) {
    case QMessageBox::Yes:
      *allow = save(form);
      break;
    case QMessageBox::No:
      break;
    default:
      *allow = false;
      break;
  }
}

void EditorList::onClosed(EditorForm* form) {
  if (!form->fileName.isEmpty()) recent_.add(form->fileName.toStdString());
  untitled_.release(form->untitledNumber);
  form->untitledNumber = -1;
  std::erase(editors_, form);
  emit documentsChanged();
}

bool EditorList::close(EditorForm* form) {
  QMdiSubWindow* window = windowOf(form);
  // A form without a window in the area counts as already closed.
  if (window == nullptr) return true;
  return window->close();
}

bool EditorList::closeAll() {
  // Each successful close removes its form from editors_ through onClosed, which is what ends the
  // loop. The first refusal stops it, and documents closed before that stay closed.
  while (!editors_.empty()) {
    if (!close(editors_.back())) return false;
  }
  return true;
}

}  // namespace veltra::shell
