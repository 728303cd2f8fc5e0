/*
 * Checks the palette of language elements from its rules up to the window. The first tests call
 * the plain functions: how a template is indented and where its caret goes, and which text or
 * dialog belongs to each node. The PaletteWindow tests then double-click nodes, press buttons and
 * search in a real window, and compare the editor's text and caret. Lines and columns of a
 * prepared template count from 1, while the editor counts from 0, so the same caret place has
 * different numbers in the two groups.
 */
#include <Qsci/qsciscintilla.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "shell/compile_panes.h"
#include "shell/editor_form.h"
#include "shell/editor_list.h"
#include "shell/palette_tree.h"
#include "shell/template_insertion.h"
#include "tests/shell/shell_fixture.h"

namespace veltra::testing {
namespace {

using shell::PaletteAction;

TEST(TemplateInsertion, IndentsFollowingLinesAndPlacesTheCaret) {
  const auto prepared =
      shell::prepareTemplate(shell::dialogTemplateText(shell::DialogItem::IfThen, "a > 1"), 5, 3);
  EXPECT_EQ(prepared.text, "if a > 1 then\r\n    \r\n    endif");
  ASSERT_TRUE(prepared.caretLine.has_value());
  EXPECT_EQ(*prepared.caretLine, 4);
  EXPECT_EQ(prepared.caretColumn, 5);
}

TEST(TemplateInsertion, CaretMarkInTheFirstLineCountsTheIndentation) {
  const auto prepared =
      shell::prepareTemplate(shell::dialogTemplateText(shell::DialogItem::While, "x < 10"), 3, 1);
  EXPECT_EQ(prepared.text, "while x < 10\r\n  wend");
  EXPECT_EQ(prepared.caretLine, 1);
  EXPECT_EQ(prepared.caretColumn, 9);  // two columns of indentation + "while " + 1
}

TEST(TemplateInsertion, TextWithoutMarkAndFinalBreak) {
  // The final break is dropped, so the insertion does not push the rest of the line down. Without
  // a caret mark the line stays empty, which tells the caller that the template sets no caret
  // position.
  const auto prepared = shell::prepareTemplate("x = x + 1\r\n", 4, 1);
  EXPECT_EQ(prepared.text, "x = x + 1");
  EXPECT_FALSE(prepared.caretLine.has_value());
}

struct DoubleClickCase {
  const char* node;
  const char* inserted;  // empty: nothing
};

class PaletteDoubleClick : public ::testing::TestWithParam<DoubleClickCase> {};

// Covers nodes that insert at once, without a dialog. An empty text is a valid outcome too, as for
// the heading "Funciones".
TEST_P(PaletteDoubleClick, InsertsItsTemplate) {
  const PaletteAction action = shell::paletteAction(GetParam().node);
  EXPECT_FALSE(action.dialog.has_value());
  EXPECT_EQ(action.insert, GetParam().inserted) << GetParam().node;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PaletteDoubleClick,
    ::testing::Values(DoubleClickCase{"Reset", "Reset()"}, DoubleClickCase{"Peek", ""},
                      DoubleClickCase{"Poke", ""}, DoubleClickCase{"<>", "<>"},
                      DoubleClickCase{"%", "%"}, DoubleClickCase{"Funciones", ""},
                      DoubleClickCase{"Print", "Print (0,0,)"},
                      DoubleClickCase{"EnviaSms", "EnviaSms(12345678,\"Mensaje\")"},
                      DoubleClickCase{"Sub", "Sub Subrutina()"},
                      DoubleClickCase{"EndSub", "EndSub"}, DoubleClickCase{"and", " and "},
                      DoubleClickCase{"or", " or "}, DoubleClickCase{"GetHora", "GetHora()"},
                      DoubleClickCase{"Llamada a Sub", ""}, DoubleClickCase{"Entradas Salidas", ""},
                      DoubleClickCase{"Input", "Input()"}));

TEST(PaletteDoubleClickDialogs, FiveItemsAskFirst) {
  // The second value is the label of the dialog, not the node's name, so both forms of "if" share
  // IF, and "while" shares EXPRESION with the plain expression.
  const std::pair<const char*, const char*> items[] = {{"expresion", "EXPRESION"},
                                                       {"If then", "IF"},
                                                       {"if then else", "IF"},
                                                       {"while", "EXPRESION"},
                                                       {"for to", "FOR"}};
  for (const auto& [node, label] : items) {
    const PaletteAction action = shell::paletteAction(node);
    ASSERT_TRUE(action.dialog.has_value()) << node;
    EXPECT_EQ(action.dialog->label, label);
  }
}

TEST(PaletteTree, EveryBuiltInLeafIsARoutineOrHasARule) {
  // Each leaf of "Funciones" either inserts something or is one of the documented
  // exceptions; a misspelt routine name would insert nothing.
  const auto roots = shell::paletteTree();
  ASSERT_EQ(roots.size(), 2u);
  int leaves = 0;
  std::function<void(const shell::PaletteNode&)> walk = [&](const shell::PaletteNode& node) {
    if (node.children.empty()) {
      ++leaves;
      const std::string text = node.text;
      if (text != "Peek" && text != "Poke") {
        EXPECT_FALSE(shell::paletteAction(text).insert.empty()) << text;
      }
    }
    for (const auto& child : node.children) walk(child);
  };
  walk(roots[1]);
  // The terms add up to 57. Adding or removing a leaf under this root means changing the sum as
  // well.
  EXPECT_EQ(leaves, 4 + 14 + 7 + 11 + 3 + 6 + 3 + 4 + 2 + 1 + 1 + 1);
}

class PaletteWindow : public ShellFixture {
 protected:
  // Finds a node by its exact text and returns the first match in tree order, or null if there is
  // none, so a misspelt name reaches the window as a null pointer.
  QTreeWidgetItem* node(const QString& text) {
    for (QTreeWidgetItemIterator it(window->palette()); *it != nullptr; ++it)
      if ((*it)->text(0) == text) return *it;
    return nullptr;
  }
  QString editorText() { return window->editors()->active()->editor()->text(); }
  QString typed = QStringLiteral("a > 1");
  int asked = 0;
  // Needs a window, so it is called after makeWindow. The answer is read from typed when the
  // dialog is asked, and asked counts the calls.
  void answerDialogs() {
    window->askExpression = [this](const QString&) -> std::optional<QString> {
      ++asked;
      return typed;
    };
  }
};

TEST_F(PaletteWindow, IfThenAtColumnFiveIndentsAndLeavesTheCaretInside) {
  makeWindow();
  answerDialogs();
  shell::EditorForm* form = newDocument(QStringLiteral("    "));
  form->editor()->setCursorPosition(0, 4);
  window->paletteDoubleClick(node(QStringLiteral("If then")));
  EXPECT_EQ(editorText(), QStringLiteral("    if a > 1 then\r\n    \r\n    endif"));
  int line = 0;
  int index = 0;
  form->editor()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(index, 4);
  // The insertion is one undo step.
  form->editor()->undo();
  EXPECT_EQ(editorText(), QStringLiteral("    "));
}

TEST_F(PaletteWindow, WhileLeavesTheCaretBeforeTheCondition) {
  makeWindow();
  typed = QStringLiteral("x < 10");
  answerDialogs();
  shell::EditorForm* form = newDocument(QString());
  // The button is looked up by its object name and must insert the same template as the palette
  // node.
  window->findChild<QPushButton*>(QStringLiteral("bWHILE"))->click();
  EXPECT_EQ(editorText(), QStringLiteral("while x < 10\r\nwend"));
  int line = 0;
  int index = 0;
  form->editor()->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  // "while " is six characters long, so index 6 is just before the "x" of the condition.
  EXPECT_EQ(index, 6);
}

TEST_F(PaletteWindow, CancelledDialogAndNoEditorInsertNothing) {
  makeWindow();
  // Counts the call and then answers as a cancelled dialog does, with no value.
  window->askExpression = [this](const QString&) -> std::optional<QString> {
    ++asked;
    return std::nullopt;
  };
  window->paletteDoubleClick(node(QStringLiteral("Reset")));
  window->findChild<QPushButton*>(QStringLiteral("bIF"))->click();
  EXPECT_EQ(asked, 0);  // no editor: not even the dialog
  newDocument(QString());
  window->paletteDoubleClick(node(QStringLiteral("for to")));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(editorText().isEmpty());
  window->paletteDoubleClick(node(QStringLiteral("Peek")));
  window->paletteDoubleClick(node(QStringLiteral("Reset")));
  // "Reset()" alone shows that neither the cancelled "for to" nor "Peek" left anything behind.
  EXPECT_EQ(editorText(), QStringLiteral("Reset()"));
}

TEST_F(PaletteWindow, SearchHorSelectsGetHora) {
  makeWindow();
  // "hor" lies inside "GetHora" and differs from it in case, so the search must look within names
  // and ignore case.
  window->paletteSearch()->setText(QStringLiteral("hor"));
  // setText sends no keystroke, so the key handler is called by hand with the last letter typed.
  window->paletteSearchKey(Qt::Key_R);
  ASSERT_NE(window->palette()->currentItem(), nullptr);
  EXPECT_EQ(window->palette()->currentItem()->text(0), QStringLiteral("GetHora"));
  // The group above the match must be opened too, or the selected node would stay out of sight.
  EXPECT_TRUE(node(QStringLiteral("Reloj"))->isExpanded());
  // No match leaves the selection where it was.
  window->paletteSearch()->setText(QStringLiteral("zzz"));
  window->paletteSearchKey(Qt::Key_Z);
  EXPECT_EQ(window->palette()->currentItem()->text(0), QStringLiteral("GetHora"));
}

TEST_F(PaletteWindow, SelectingAnOperatorShowsItsPage) {
  // The topic of "%" is "resto", a name that can be used for a file. The page has to exist before
  // the node is selected.
  writeHelpPage("resto", "<p>resto de la division</p>");
  makeWindow();
  window->paletteNodeSelected(node(QStringLiteral("%")));
  // Selecting a node also copies its text into the search box.
  EXPECT_EQ(window->paletteSearch()->text(), QStringLiteral("%"));
  EXPECT_EQ(window->panes()->tabs()->currentWidget(), window->panes()->ayuda());
  // Only the end of the path is compared, because the directory in front of it depends on the test
  // run.
  EXPECT_TRUE(
      window->panes()->ayuda()->source().toLocalFile().endsWith(QStringLiteral("help/resto.html")));
  EXPECT_TRUE(
      window->panes()->ayuda()->toPlainText().contains(QStringLiteral("resto de la division")));
}

}  // namespace
}  // namespace veltra::testing
