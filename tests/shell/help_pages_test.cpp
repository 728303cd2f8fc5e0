// The help pages that ship with the IDE: one for every palette topic, every link leads to
// a page, and every example compiles against the example project.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>

#include "shell/palette_tree.h"
#include "tests/shell/shipped_resources.h"

namespace veltra::shell {
namespace {

using testing::compileAgainstExampleProject;
using testing::readText;
using testing::resourcesDir;

// Turns the escaped text of a page back into source. "&amp;" has to come last: "&amp;lt;" then
// ends as the literal "&lt;", whereas decoding it first would go on to give "<". Each search
// resumes one past the replacement, so a decoded "&" is not combined with what follows it and
// decoded twice.
std::string unescapeHtml(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), plain);
  return text;
}

// Lists the pages directly under help, without descending into subdirectories. The iterator's
// order is unspecified, so callers must not depend on it, and a missing directory throws, which
// fails the test.
std::vector<std::filesystem::path> helpPages() {
  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(resourcesDir() / "help"))
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  return pages;
}

TEST(HelpPages, EveryPaletteTopicAndNamedPageExists) {
  std::vector<std::string> topics = {"inicio", "p0000", "manualprogramacion", "ProductoNorbex",
                                     "Transferir"};
  // A std::function rather than auto, because the lambda has to name itself to recurse.
  std::function<void(const PaletteNode&)> walk = [&](const PaletteNode& node) {
    topics.push_back(helpTopic(node.text));
    for (const PaletteNode& child : node.children) walk(child);
  };
  for (const PaletteNode& root : paletteTree()) walk(root);
  for (const std::string& topic : topics)
    EXPECT_TRUE(std::filesystem::is_regular_file(resourcesDir() / "help" / (topic + ".html")))
        << topic;
}

TEST(HelpPages, EveryLinkLeadsToAShippedFile) {
  // Group 1 is taken whole as a file name under help, so a link with a fragment or a web address
  // would fail here.
  const std::regex href("href=\"([^\"]*)\"");
  int links = 0;
  for (const auto& page : helpPages()) {
    const std::string text = readText(page);
    for (std::sregex_iterator it(text.begin(), text.end(), href), end; it != end; ++it) {
      ++links;
      EXPECT_TRUE(std::filesystem::is_regular_file(resourcesDir() / "help" / (*it)[1].str()))
          << page.filename() << " links to " << (*it)[1];
    }
  }
  // The floor keeps the test from passing on nothing if the pages or the pattern change and no
  // link matches.
  EXPECT_GT(links, 300);
}

TEST(HelpPages, ExamplesCompileAgainstTheExampleProject) {
  // The body stops at the first "<", so an example must escape its own as "&lt;". A page with tags
  // inside the example does not match and is skipped.
  const std::regex example("<h2>Ejemplo</h2><pre>([^<]*)</pre>");
  int examples = 0;
  for (const auto& page : helpPages()) {
    const std::string text = readText(page);
    // The match holds iterators into text, so text must outlive it and stay unchanged.
    std::smatch match;
    if (!std::regex_search(text, match, example)) continue;
    ++examples;
    const std::string source = unescapeHtml(match[1].str());
    const auto failure = compileAgainstExampleProject(source);
    EXPECT_FALSE(failure) << page.filename() << "\n" << source << "\n" << failure.value_or("");
  }
  EXPECT_GT(examples, 60);
}

}  // namespace
}  // namespace veltra::shell
