// The code templates that ship in veltra.dci: each one, expanded as Ctrl+J does and with
// its names filled in, compiles against the example project.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "shell/code_templates.h"
#include "shell/template_insertion.h"
#include "tests/shell/shipped_resources.h"
#include "util/text_encoding.h"

namespace veltra::shell {
namespace {

using testing::compileAgainstExampleProject;
using testing::readText;
using testing::resourcesDir;

// What a user types at the caret, and the template's lower-case names the user replaces
// with names of the program. Names not replaced (i, hora, minutos) are declared below.
struct Filling {
  std::string atCaret;
  std::map<std::string, std::string> names;
};

const std::map<std::string, Filling>& fillings() {
  static const std::map<std::string, Filling> table = {
      {"if", {"NIVEL > CONSIGNA", {}}},
      {"ife", {"BOYA_ALTA = 1", {}}},
      {"while", {"NIVEL < CONSIGNA", {}}},
      {"bucle", {"BOMBA = 1", {}}},
      {"for", {"10", {}}},
      {"sub", {"Aviso", {}}},
      {"subr", {"Doble", {}}},
      {"dimi", {"CUENTA", {}}},
      {"dimb", {"CUENTA", {}}},
      {"dimc", {"CUENTA", {}}},
      {"diml", {"CUENTA", {}}},
      {"dimf", {"CUENTA", {}}},
      {"dima", {"TABLA", {}}},
      {"print", {"Nivel", {}}},
      {"sms", {"Alarma", {}}},
      {"timer", {"BOMBA = 1", {{"temporizador", "RETARDO_BOMBA"}}}},
      {"horario", {"TARIFA_VALLE", {}}},
      {"pausa", {"1", {}}},
      {"hora", {"", {}}},
  };
  return table;
}

constexpr const char* kDeclarations =
    "DIM i AS INTEGER\nDIM hora AS INTEGER\nDIM minutos AS INTEGER\n";

// The template as it stands in the editor after Ctrl+J on an empty line and the user's
// typing at the caret.
std::string expand(const CodeTemplate& t, const Filling& filling) {
  const PreparedTemplate prepared = prepareTemplate(t.text, 1, 1, "\n");
  std::string text = prepared.text;
  if (prepared.caretLine) {
    size_t at = 0;
    for (int line = 1; line < *prepared.caretLine; ++line) at = text.find('\n', at) + 1;
    text.insert(at + static_cast<size_t>(prepared.caretColumn - 1), filling.atCaret);
  }
  for (const auto& [name, replacement] : filling.names)
    text = std::regex_replace(text, std::regex("\\b" + name + "\\b"), replacement);
  return text;
}

std::vector<CodeTemplate> shippedTemplates() {
  return parseCodeTemplates(util::decodeFileText(readText(resourcesDir() / "veltra.dci")));
}

TEST(ShippedTemplates, EveryTemplateHasOneCaretMarkAndAFillingHere) {
  const auto templates = shippedTemplates();
  ASSERT_FALSE(templates.empty());
  std::set<std::string> names;
  for (const CodeTemplate& t : templates) {
    names.insert(t.name);
    EXPECT_EQ(std::count(t.text.begin(), t.text.end(), '|'), 1) << t.name;
    EXPECT_TRUE(fillings().contains(t.name)) << "no filling for the template " << t.name;
  }
  for (const auto& [name, filling] : fillings())
    EXPECT_TRUE(names.contains(name)) << "no template " << name << " in veltra.dci";
}

TEST(ShippedTemplates, EveryTemplateCompilesOnceFilledIn) {
  for (const CodeTemplate& t : shippedTemplates()) {
    const auto filling = fillings().find(t.name);
    if (filling == fillings().end()) continue;  // reported by the test above
    const std::string source = kDeclarations + expand(t, filling->second) + "\n";
    const auto failure = compileAgainstExampleProject(source);
    EXPECT_FALSE(failure) << t.name << "\n" << source << "\n" << failure.value_or("");
  }
}

}  // namespace
}  // namespace veltra::shell
