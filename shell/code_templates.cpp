/*
 * Parses the template file in two passes: the first splits it into lines and collects a body for
 * each header, the second cleans and joins the bodies into the templates' texts. Both vectors grow
 * on the same header line, so equal indexes belong together.
 */
#include "shell/code_templates.h"

#include "util/ini_file.h"

namespace veltra::shell {

std::vector<CodeTemplate> parseCodeTemplates(std::string_view fileText) {
  std::vector<CodeTemplate> templates;
  std::vector<std::vector<std::string>> bodies;
  size_t pos = 0;
  while (pos < fileText.size()) {
    size_t end = fileText.find('\n', pos);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(pos, end - pos);
    pos = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view trimmed = util::trimBlanks(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      const std::string_view inside = trimmed.substr(1, trimmed.size() - 2);
      const size_t bar = inside.find('|');
      CodeTemplate t;
      // Without a bar, find gives npos and the substring is the whole header. "[for | Loop]" gives
      // the name "for" and the description "Loop".
      t.name = std::string(util::trimBlanks(inside.substr(0, bar)));
      if (bar != std::string_view::npos)
        t.description = std::string(util::trimBlanks(inside.substr(bar + 1)));
      templates.push_back(std::move(t));
      bodies.emplace_back();
    } else if (!bodies.empty()) {
      bodies.back().emplace_back(line);
    }
  }
  for (size_t i = 0; i < templates.size(); ++i) {
    // Blank lines at the end are dropped, those inside stay: "a", "", "b", "" becomes a, two line
    // breaks, b.
    std::vector<std::string>& lines = bodies[i];
    while (!lines.empty() && util::trimBlanks(lines.back()).empty()) lines.pop_back();
    for (size_t l = 0; l < lines.size(); ++l) templates[i].text += (l > 0 ? "\r\n" : "") + lines[l];
  }
  return templates;
}

// The pointers lead into the given vector and hold until it is changed or destroyed. An empty
// prefix matches every template.
std::vector<const CodeTemplate*> templatesStartingWith(const std::vector<CodeTemplate>& all,
                                                       std::string_view prefix) {
  std::vector<const CodeTemplate*> found;
  for (const CodeTemplate& t : all)
    if (t.name.size() >= prefix.size() &&
        util::equalsIgnoringCase(std::string_view(t.name).substr(0, prefix.size()), prefix))
      found.push_back(&t);
  return found;
}

}  // namespace veltra::shell
