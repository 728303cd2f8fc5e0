/*
 * Exercises the editor documents of the main window: opening, naming, saving and closing them,
 * searching and replacing in them, and colouring their text. The tests work on files in the
 * fixture's temporary folder and replace the window's dialogs with callbacks that return fixed
 * answers, so no test waits for a user. The search and highlighting fixtures build on the document
 * fixture, which creates the window before the test body runs. Editor positions are zero-based for
 * both line and column.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/basic_lexer.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/search_dialogs.h"
#include "tests/shell/shell_fixture.h"

namespace veltra::testing {
namespace {

class Documents : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    makeWindow();
  }
  shell::EditorList& list() { return *window->editors(); }
  // Writes the file into the temporary folder and returns its full path, ready for openFile.
  QString file(const std::string& name, const std::string& text = "x = 1\r\n") {
    return QString::fromStdString(dir.write(name, text).string());
  }
};

TEST_F(Documents, UntitledNumbersReuseTheLowestFree) {
  shell::EditorForm* first = list().newDocument();
  shell::EditorForm* second = list().newDocument();
  EXPECT_EQ(first->documentName(), QStringLiteral("Sin nombre1"));
  EXPECT_EQ(second->documentName(), QStringLiteral("Sin nombre2"));
  EXPECT_TRUE(list().close(first));
  shell::EditorForm* third = list().newDocument();
  // Closing the first document frees number 1, and the next one takes it although 2 is still in
  // use; counting on would have given 3.
  EXPECT_EQ(third->documentName(), QStringLiteral("Sin nombre1"));
  EXPECT_EQ(third->parentWidget()->windowTitle(), QStringLiteral("Sin nombre1 - Editor"));
  EXPECT_EQ(list().count(), 2);
}

TEST_F(Documents, OpeningAnOpenFileActivatesIt) {
  const QString a = file("a.bas");
  const QString b = file("b.bas");
  shell::EditorForm* formA = list().openFile(a);
  list().openFile(b);
  ASSERT_NE(list().active(), formA);
  // Opening the path again must return the same form, since a second editor on one file could
  // overwrite the first one's changes.
  EXPECT_EQ(list().openFile(a), formA);
  EXPECT_EQ(list().count(), 2);
  EXPECT_EQ(list().active(), formA);
  EXPECT_EQ(formA->editor()->text(), QStringLiteral("x = 1\r\n"));
}

TEST_F(Documents, SixFilesClosedLeaveTheLastFiveInTheRecentList) {
  std::vector<QString> names;
  for (int i = 1; i <= 6; ++i) names.push_back(file("f" + std::to_string(i) + ".bas"));
  for (const QString& name : names) list().openFile(name);
  // The loop runs over a copy because closing a form takes it out of the list being walked.
  for (shell::EditorForm* form : std::vector<shell::EditorForm*>(list().editors()))
    ASSERT_TRUE(list().close(form));
  std::vector<std::string> expected;
  // The files are closed from f1 to f6 and listed latest first. Indexes 5 down to 1 stand for f6
  // to f2, so f1 has dropped out.
  for (int i = 5; i >= 1; --i) expected.push_back(names[static_cast<size_t>(i)].toStdString());
  EXPECT_EQ(list().recentFiles().files(), expected);
  // Reopening one takes it out of the list.
  list().openFile(names[3]);
  EXPECT_EQ(list().recentFiles().files().size(), 4u);
}

TEST_F(Documents, ModifiedDocumentAsksAndCancelKeepsItOpen) {
  shell::EditorForm* form = list().openFile(file("m.bas"));
  form->editor()->append(QStringLiteral("y = 2"));
  QString asked;
  list().askSaveChanges = [&](shell::EditorForm* f) {
    asked = shell::EditorList::saveChangesQuestion(f->documentName());
    return QMessageBox::Cancel;
  };
  // Cancel on one document makes closeAll return false with the document still open; with Yes the
  // text is saved before closing.
  EXPECT_FALSE(list().closeAll());
  EXPECT_EQ(list().count(), 1);
  EXPECT_EQ(asked,
            QStringLiteral("El fichero \"m.bas\" ha cambiado.\r\n\r\n¿ Salvar los cambios ?"));
  list().askSaveChanges = [](shell::EditorForm*) { return QMessageBox::Yes; };
  EXPECT_TRUE(list().closeAll());
  EXPECT_EQ(TempDir::read(dir / "m.bas"), "x = 1\r\ny = 2");
}

TEST_F(Documents, SavingWritesWindows1252) {
  shell::EditorForm* form = list().newDocument();
  form->editor()->setText(QStringLiteral("' depósito\r\n"));
  const QString target = QString::fromStdString((dir / "nuevo.bas").string());
  list().askSaveName = [&](shell::EditorForm*) { return target; };
  EXPECT_TRUE(list().save(form));
  // In Windows-1252 "ó" is the single byte F3, whereas UTF-8 would write C3 B3.
  EXPECT_EQ(TempDir::read(dir / "nuevo.bas"), "' dep\xF3sito\r\n");
  EXPECT_EQ(form->documentName(), QStringLiteral("nuevo.bas"));
  // Once saved under a name, the document gives up its untitled number.
  EXPECT_EQ(form->untitledNumber, -1);
  // A failed write keeps the document modified and reports it.
  QString error;
  list().showError = [&](const QString& text) { error = text; };
  form->editor()->append(QStringLiteral("x = 1"));
  // The folder does not exist, so the write fails. The document must stay modified, or a later
  // close would drop the text without asking.
  form->fileName = QString::fromStdString((dir / "no" / "such" / "dir.bas").string());
  EXPECT_FALSE(list().save(form));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(form->isModified());
}

TEST_F(Documents, AllEmptyDocumentDisablesFindAndReplace) {
  newDocument(QStringLiteral("\r\n\r\n\r\n"));
  // With a search text present, a disabled "find next" can be put down to the document, which
  // holds line breaks and nothing else. The state is set directly, so the commands are refreshed
  // by hand.
  window->searchState().text = "x";
  window->updateCommands();
  EXPECT_FALSE(window->action("actSearchFind")->isEnabled());
  EXPECT_FALSE(window->action("actSearchFindNext")->isEnabled());
  EXPECT_FALSE(window->action("actSearchReplace")->isEnabled());
  window->editors()->active()->editor()->setText(QStringLiteral("x = 1"));
  EXPECT_TRUE(window->action("actSearchFind")->isEnabled());
  EXPECT_TRUE(window->action("actSearchFindNext")->isEnabled());
  EXPECT_TRUE(window->action("actSearchReplace")->isEnabled());
}

class SearchAndReplace : public Documents {
 protected:
  // Runs the find or replace dialog as if the user typed these texts and pressed OK.
  void run(bool replace, const QString& search, const QString& replacement = {}) {
    // The callback refers to the arguments of this call, so it is valid until run returns; a later
    // search with a dialog must go through run again. A find dialog has no replacement box, hence
    // the null check.
    window->runSearchDialog = [&](shell::SearchDialog& dialog) {
      dialog.searchCombo()->setEditText(search);
      if (dialog.replaceCombo()) dialog.replaceCombo()->setEditText(replacement);
      return true;
    };
    window->findCommand(replace);
  }
  int asked = 0;
  shell::ReplaceAnswer answer = shell::ReplaceAnswer::Yes;
  void countQuestions() {
    // The answer is read at each question, so a test can change it between runs without installing
    // the callback again.
    window->confirmReplace = [this](const QString&) {
      ++asked;
      return answer;
    };
  }
};

TEST_F(SearchAndReplace, IdenticalTextsAskNothingAndChangeNothing) {
  shell::EditorForm* form = newDocument(QStringLiteral("a = 1\r\na = 2\r\n"));
  // Clears the mark left by filling in the text, so that a modified state at the end could come
  // from the replacement alone.
  form->editor()->setModified(false);
  countQuestions();
  run(true, QStringLiteral("a"), QStringLiteral("a"));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(form->editor()->text(), QStringLiteral("a = 1\r\na = 2\r\n"));
  EXPECT_FALSE(form->isModified());
}

TEST_F(SearchAndReplace, EachReplacementIsConfirmedAndAllStopsAsking) {
  shell::EditorForm* form = newDocument(QStringLiteral("a = 1\r\na = 2\r\na = 3\r\n"));
  countQuestions();
  answer = shell::ReplaceAnswer::No;
  run(true, QStringLiteral("a"), QStringLiteral("b"));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(form->editor()->text(), QStringLiteral("a = 1\r\na = 2\r\na = 3\r\n"));
  asked = 0;
  answer = shell::ReplaceAnswer::All;
  // Both caret settings are cleared so the second run starts at the top again and not where the
  // first one ended.
  form->continueFromCaret = false;
  window->searchState().fromCaret = false;
  run(true, QStringLiteral("a"), QStringLiteral("b"));
  // The first match asks and gets All; the other two are replaced without a question.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(form->editor()->text(), QStringLiteral("b = 1\r\nb = 2\r\nb = 3\r\n"));
  // The histories keep the texts, most recent first.
  EXPECT_EQ(window->searchState().history.front(), "a");
  EXPECT_EQ(window->searchState().replaceHistory.front(), "b");
}

TEST_F(SearchAndReplace, FindSelectsAndNotFoundCollapsesTheSelection) {
  shell::EditorForm* form = newDocument(QStringLiteral("uno dos uno"));
  run(false, QStringLiteral("uno"));
  EXPECT_EQ(form->editor()->selectedText(), QStringLiteral("uno"));
  window->findAgain(false);
  int line = 0;
  int from = 0;
  int lineTo = 0;
  int to = 0;
  form->editor()->getSelection(&line, &from, &lineTo, &to);
  // The second "uno" covers columns 8 to 11 of "uno dos uno". The failed search leaves the caret
  // at 11, and searching backwards from there selects column 8 again.
  EXPECT_EQ(from, 8);
  window->findAgain(false);  // nothing further: the selection collapses to its end
  EXPECT_FALSE(form->editor()->hasSelectedText());
  form->editor()->getCursorPosition(&line, &from);
  EXPECT_EQ(from, 11);
  window->findAgain(true);
  form->editor()->getSelection(&line, &from, &lineTo, &to);
  EXPECT_EQ(from, 8);
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

class Highlighting : public Documents {
 protected:
  int styleAt(shell::EditorForm* form, int line, int index) {
    QsciScintilla* ed = form->editor();
    // Scintilla styles text lazily, so the whole document, from 0 to -1 for the end, is styled
    // before a style is read. Otherwise a line not yet drawn could return an old style.
    ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    return static_cast<int>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                          static_cast<unsigned long>(ed->positionFromLineIndex(line, index))));
  }
};

TEST_F(Highlighting, EditorsColourKeywordsAndCommentsOverLines) {
  shell::EditorForm* form =
      newDocument(QStringLiteral("If x Then\r\n{/* uno\r\nPrint dos\r\n/*} y = \"a\"\r\n"));
  EXPECT_EQ(styleAt(form, 0, 0), shell::BasicLexer::ReservedWord);
  EXPECT_EQ(styleAt(form, 0, 3), shell::BasicLexer::Identifier);
  EXPECT_EQ(styleAt(form, 1, 4), shell::BasicLexer::Comment);
  EXPECT_EQ(styleAt(form, 2, 0), shell::BasicLexer::Comment);
  EXPECT_EQ(styleAt(form, 3, 4), shell::BasicLexer::Identifier);
  EXPECT_EQ(styleAt(form, 3, 8), shell::BasicLexer::String);
  // Closing the comment on line 2 restyles the lines after it.
  form->editor()->insertAt(QStringLiteral("/*}"), 1, 7);
  EXPECT_EQ(styleAt(form, 2, 0), shell::BasicLexer::Identifier);
  QsciLexer* lexer = form->editor()->lexer();
  EXPECT_STREQ(lexer->language(), "Basic");
  EXPECT_EQ(lexer->description(shell::BasicLexer::ReservedWord), QStringLiteral("Reserved Word"));
  EXPECT_EQ(lexer->defaultColor(shell::BasicLexer::String), QColor(0xFF, 0, 0));
  EXPECT_TRUE(lexer->defaultFont(shell::BasicLexer::Comment).italic());
  EXPECT_TRUE(lexer->defaultFont(shell::BasicLexer::ReservedWord).bold());
}

}  // namespace
}  // namespace veltra::testing
