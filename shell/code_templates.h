#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltra::shell {

// One auto-completion template of the ".dci" file: "[name | description]" followed by
// its text, in which "|" marks where the caret goes.
struct CodeTemplate {
  std::string name;
  std::string description;
  std::string text;
};

// Parses the template file's text (line breaks CR LF or LF). Text before the first
// header is ignored; a template's trailing line break is not part of its text.
std::vector<CodeTemplate> parseCodeTemplates(std::string_view fileText);

// The templates whose name starts with the prefix, ignoring case, in file order.
std::vector<const CodeTemplate*> templatesStartingWith(const std::vector<CodeTemplate>& all,
                                                       std::string_view prefix);

}  // namespace veltra::shell
