#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "shell/code_templates.h"

class QsciScintilla;

namespace veltra::shell {

class BasicLexer;

// One document window (TEditorForm): a QScintilla editor with the BASIC colouring.
class EditorForm : public QWidget {
  Q_OBJECT

 public:
  explicit EditorForm(QWidget* parent = nullptr);

  QsciScintilla* editor() const { return editor_; }

  // The TEditor record.
  QString fileName;  // full path; empty for a new document
  int untitledNumber = -1;
  bool continueFromCaret = false;  // the next search continues from the caret

  bool hasSelection() const;
  bool isEmpty() const;  // every line empty
  bool isReadOnly() const;
  bool isModified() const;

  // The caption text: the file name without folder, or "Sin nombre" + number.
  QString documentName() const;

  // Loads a file (Windows-1252, or UTF-8); false with a message on a read error.
  bool loadFile(const QString& path, QString& error);
  // Writes the text to the file name; false with a message on a write error.
  bool saveFile(QString& error);

  // Inserts a template at the caret as one undo step ("|" marks the caret).
  void insertTemplate(const QString& text);

  // The text for the compiler, in the single-byte encoding the compiler works on.
  std::string sourceBytes() const;

  // Ctrl+J: expands the template named by the word before the caret, or lists the
  // templates it starts.
  void completeTemplate();
  void setCodeTemplates(const std::vector<CodeTemplate>* templates) { templates_ = templates; }

 signals:
  // Asks whether the document may close (the save prompt); the answer goes in *allow.
  void closeRequested(EditorForm* form, bool* allow);
  void closed(EditorForm* form);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void configureEditor();
  QString lineBreak() const;

  QsciScintilla* editor_;
  BasicLexer* lexer_;
  const std::vector<CodeTemplate>* templates_ = nullptr;
};

}  // namespace veltra::shell
