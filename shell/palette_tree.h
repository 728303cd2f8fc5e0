#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra::shell {

// One node of the instruction palette, with its picture index in the tree's image list.
struct PaletteNode {
  std::string text;
  int image = -1;
  std::vector<PaletteNode> children;
};

// The palette in display order: the two roots with their categories and the items the
// main window adds at start-up.
std::vector<PaletteNode> paletteTree();

// The five items that ask for an expression before inserting.
enum class DialogItem { Expresion, IfThen, IfThenElse, While, ForTo };

struct DialogTemplate {
  std::string label;  // the dialog's label text
  DialogItem item;
};

// What a double-click on a node does: run a dialog item, insert a text, or nothing.
struct PaletteAction {
  std::optional<DialogTemplate> dialog;
  std::string insert;  // empty: nothing to insert
};

// The double-click rules, first match wins.
PaletteAction paletteAction(std::string_view nodeText);

// The template a dialog item inserts around the typed expression ("|" marks the caret).
std::string dialogTemplateText(DialogItem item, std::string_view expression);

// The help page a selected node shows.
std::string helpTopic(std::string_view nodeText);

}  // namespace veltra::shell
