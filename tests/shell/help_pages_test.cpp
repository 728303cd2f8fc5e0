// The help pages that ship with the IDE: one for every palette topic, and every example
// compiles against the example project.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "compiler/compiler.h"
#include "project/project_file.h"
#include "shell/palette_tree.h"
#include "tests/support/recording_ui.h"
#include "util/text_encoding.h"

namespace veltra::shell {
namespace {

const std::filesystem::path kResources = VELTRA_RESOURCES_DIR;

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string unescapeHtml(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), plain);
  return text;
}

TEST(HelpPages, EveryPaletteTopicAndNamedPageExists) {
  std::vector<std::string> topics = {"inicio", "p0000", "manualprogramacion", "ProductoNorbex",
                                     "Transferir"};
  std::function<void(const PaletteNode&)> walk = [&](const PaletteNode& node) {
    topics.push_back(helpTopic(node.text));
    for (const PaletteNode& child : node.children) walk(child);
  };
  for (const PaletteNode& root : paletteTree()) walk(root);
  for (const std::string& topic : topics)
    EXPECT_TRUE(std::filesystem::is_regular_file(kResources / "help" / (topic + ".html"))) << topic;
}

TEST(HelpPages, ExamplesCompileAgainstTheExampleProject) {
  testing::RecordingUi ui;
  project::ProjectModel model;
  model.FicheroProyecto = (kResources / "ejemplos" / "deposito" / "deposito.kvx").string();
  ASSERT_TRUE(project::readProjectFile(model, ui));
  const std::regex example("<h2>Ejemplo</h2><pre>([^<]*)</pre>");
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kResources / "help")) {
    const std::string page = readText(entry.path());
    std::smatch match;
    if (!std::regex_search(page, match, example)) continue;
    ++examples;
    compiler::Compiler compiler(ui);
    compiler::ImagenPrograma imagen;
    const std::string source = util::utf8ToCp1252(unescapeHtml(match[1].str()));
    EXPECT_TRUE(compiler.CompilarPrograma(model, source, {}, imagen))
        << entry.path().filename() << "\n"
        << source << "\n"
        << (compiler.resultado().Compilador.empty() ? "" : compiler.resultado().Compilador.front());
  }
  EXPECT_GT(examples, 60);
}

}  // namespace
}  // namespace veltra::shell
