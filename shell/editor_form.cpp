/*
 * Hosts one QScintilla editor and connects it to files, code templates and the closing of its
 * window. The editor works on Unicode text, so loading decodes the file's bytes and saving encodes
 * them again. Ctrl+J leads to completeTemplate, which either expands a template at once or shows a
 * list whose selection is handled in the constructor; both ways end in insertTemplate. The
 * templates are borrowed through a pointer and must outlive the form or be unset. Closing is
 * decided by whoever listens to closeRequested.
 */
#include "shell/editor_form.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "shell/basic_lexer.h"
#include "shell/qt_text.h"
#include "shell/template_insertion.h"
#include "util/atomic_write.h"
#include "util/text_encoding.h"

namespace veltra::shell {

namespace {

// Tells this list apart from other user lists in the activation handler; QScintilla expects an id
// above zero.
constexpr int kTemplateListId = 1;

}  // namespace

EditorForm::EditorForm(QWidget* parent)
    : QWidget(parent), editor_(new QsciScintilla(this)), lexer_(new BasicLexer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  configureEditor();

  auto* complete = new QAction(this);
  complete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  // The focus normally sits in the child editor, so the shortcut must also cover children. It
  // stays limited to this form, which keeps several open editors from competing for the same key.
  complete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(complete, &QAction::triggered, this, &EditorForm::completeTemplate);
  addAction(complete);
  connect(editor_, &QsciScintilla::userListActivated, this, [this](int id, const QString& name) {
    if (id != kTemplateListId || templates_ == nullptr) return;
    for (const CodeTemplate& t : *templates_)
      if (qt(t.name) == name) {
        // The prefix typed so far is replaced by the template.
        int line = 0;
        int index = 0;
        editor_->getCursorPosition(&line, &index);
        // Finds where the word before the caret begins. If the document starts with "x = fo" and
        // the caret is at position 6, the word starts at 4, so positions 4 to 6 are selected and
        // removed.
        const int start = static_cast<int>(editor_->SendScintilla(
            QsciScintillaBase::SCI_WORDSTARTPOSITION,
            static_cast<unsigned long>(editor_->positionFromLineIndex(line, index)), 1L));
        editor_->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start),
                               static_cast<long>(editor_->positionFromLineIndex(line, index)));
        editor_->removeSelectedText();
        insertTemplate(qt(t.text));
        return;
      }
  });
}

void EditorForm::configureEditor() {
  editor_->setUtf8(true);
  editor_->setLexer(lexer_);
  // The default for new documents; loadFile switches to Unix breaks where the file uses them.
  editor_->setEolMode(QsciScintilla::EolWindows);
  editor_->setTabWidth(2);
  editor_->setIndentationsUseTabs(false);
  editor_->setTabIndents(true);
  editor_->setBackspaceUnindents(true);  // smart tab delete
  // Line numbers in a gutter wide enough for five digits.
  QFont gutter(QStringLiteral("Courier New"), 8);
  gutter.setStyleHint(QFont::TypeWriter);
  editor_->setMarginsFont(gutter);
  editor_->setMarginType(0, QsciScintilla::NumberMargin);
  editor_->setMarginLineNumbers(0, true);
  // The string is measured in the margin font to get a pixel width, so the font has to be set
  // before this.
  editor_->setMarginWidth(0, QStringLiteral("000000"));
  editor_->setMarginWidth(1, 0);
  editor_->setMarginsBackgroundColor(QColor(0xF0, 0xF0, 0xF0));
  editor_->setMarginsForegroundColor(QColor(0x60, 0x60, 0x60));
  // Caret past the end of a line.
  editor_->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                         static_cast<unsigned long>(QsciScintillaBase::SCVS_USERACCESSIBLE));
  editor_->setCaretLineVisible(true);
  editor_->setCaretLineBackgroundColor(QColor(0xF4, 0xF8, 0xFF));
  // Shift+Backspace, Shift+Enter and F1 do nothing in the editor.
  const int removed[] = {(Qt::SHIFT | Qt::Key_Backspace).toCombined(),
                         (Qt::SHIFT | Qt::Key_Return).toCombined(),
                         (Qt::SHIFT | Qt::Key_Enter).toCombined(), Qt::Key_F1};
  // A command can carry a main and an alternate key, so both are checked; key 0 leaves it unbound.
  for (QsciCommand* command : editor_->standardCommands()->commands()) {
    for (int key : removed) {
      if (command->key() == key) command->setKey(0);
      if (command->alternateKey() == key) command->setAlternateKey(0);
    }
  }
}

QString EditorForm::lineBreak() const {
  switch (editor_->eolMode()) {
    case QsciScintilla::EolUnix:
      return QStringLiteral("\n");
    case QsciScintilla::EolMac:
      return QStringLiteral("\r");
    case QsciScintilla::EolWindows:
      break;
  }
  return QStringLiteral("\r\n");
}

bool EditorForm::hasSelection() const {
  return editor_->hasSelectedText();
}

bool EditorForm::isEmpty() const {
  // Only line breaks: a line of blanks still holds something to find.
  const QString text = editor_->text();
  // An empty text counts as empty too, since there is no character to fail the test. A text of
  // "\r\n\r\n" is empty, while " \r\n" is not.
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); });
}

bool EditorForm::isReadOnly() const {
  return editor_->isReadOnly();
}
bool EditorForm::isModified() const {
  return editor_->isModified();
}

QString EditorForm::documentName() const {
  // An untitled document with number 2 is called "Sin nombre2".
  if (fileName.isEmpty()) return QStringLiteral("Sin nombre") + QString::number(untitledNumber);
  return QFileInfo(fileName).fileName();
}

// If the read fails, the editor's text is left untouched and only the message is set.
bool EditorForm::loadFile(const QString& path, QString& error) {
  const std::optional<std::string> bytes = util::readWholeFile(path.toStdString());
  if (!bytes) {
    error = QStringLiteral("No se puede leer el fichero ") + path;
    return false;
  }
  const std::string text = util::decodeFileText(*bytes);
  // Unix mode needs a line feed and no CR LF pair anywhere. A file with mixed breaks, or with
  // none, keeps the Windows mode. The mode governs breaks typed from now on and does not convert
  // those in the text.
  if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos)
    editor_->setEolMode(QsciScintilla::EolUnix);
  editor_->setText(qt(text));
  // Freshly loaded text must not count as a change, or closing would ask to save it.
  editor_->setModified(false);
  return true;
}

// Needs a file name; EditorList sends untitled documents through saveAs, which sets one first.
bool EditorForm::saveFile(QString& error) {
  const std::string text = utf8(editor_->text());
  // The text is converted there and back to see whether anything was lost. An "ñ" survives as one
  // byte, but a single "Ω" makes the whole file UTF-8.
  std::string bytes = util::utf8ToCp1252(text);
  // Characters Windows-1252 cannot hold would turn into "?": such a text stays UTF-8,
  // which every reader of ours accepts.
  if (util::cp1252ToUtf8(bytes) != text) bytes = text;
  if (const auto failure = util::writeFileAtomically(fileName.toStdString(), bytes)) {
    error = QStringLiteral("No se puede escribir el fichero ") + fileName + QStringLiteral(": ") +
            qt(*failure);
    return false;
  }
  // Reached only after a successful write, so a failed save leaves the document marked as changed.
  editor_->setModified(false);
  return true;
}

void EditorForm::insertTemplate(const QString& text) {
  int line = 0;
  int index = 0;
  editor_->getCursorPosition(&line, &index);
  editor_->setCursorPosition(line, index);  // collapses any selection to the caret
  // Columns count characters; QScintilla's index counts bytes.
  const int column =
      static_cast<int>(QString::fromUtf8(editor_->text(line).toUtf8().left(index)).size()) + 1;
  const PreparedTemplate prepared =
      prepareTemplate(utf8(text), column, line + 1, utf8(lineBreak()));
  editor_->beginUndoAction();
  editor_->insert(qt(prepared.text));
  if (prepared.caretLine) {
    const int caretLine = *prepared.caretLine - 1;
    // The line is read after the insertion because the caret's column refers to the line with the
    // template already in it.
    const QByteArray before = editor_->text(caretLine).left(prepared.caretColumn - 1).toUtf8();
    editor_->setCursorPosition(caretLine, static_cast<int>(before.size()));
  }
  editor_->endUndoAction();
}

// Unlike saveFile, this does not fall back to UTF-8, so the result keeps one byte per character.
std::string EditorForm::sourceBytes() const {
  return util::utf8ToCp1252(utf8(editor_->text()));
}

void EditorForm::completeTemplate() {
  if (templates_ == nullptr || templates_->empty()) return;
  int line = 0;
  int index = 0;
  editor_->getCursorPosition(&line, &index);
  const QByteArray before = editor_->text(line).toUtf8().left(index);
  qsizetype start = before.size();
  // Walks back over ASCII letters, digits and underscores. With "x = for" and the caret at 7,
  // start stops at 4 and the prefix is "for". The cast is needed because isalnum is undefined for
  // negative char values.
  while (start > 0 &&
         (std::isalnum(static_cast<unsigned char>(before[start - 1])) || before[start - 1] == '_'))
    --start;
  const std::string prefix = before.mid(start).toStdString();
  const auto matches = templatesStartingWith(*templates_, prefix);
  if (matches.empty()) return;
  // Each match begins with the prefix, so equal length means the full name has been typed. If
  // "for" and "fornext" both exist, typing "for" gives two matches and shows the list.
  if (matches.size() == 1 && matches.front()->name.size() == prefix.size()) {
    editor_->setSelection(line, static_cast<int>(start), line, index);
    editor_->removeSelectedText();
    insertTemplate(qt(matches.front()->text));
    return;
  }
  QStringList names;
  for (const CodeTemplate* t : matches) names << qt(t->name);
  // Nothing is removed from the text yet; the handler in the constructor does that once a name is
  // picked.
  editor_->showUserList(kTemplateListId, names);
}

void EditorForm::closeEvent(QCloseEvent* event) {
  // The listener writes its answer through this pointer during the emit, so the connection has to
  // be direct. With no listener the form closes.
  bool allow = true;
  emit closeRequested(this, &allow);
  if (!allow) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed(this);
}

}  // namespace veltra::shell
