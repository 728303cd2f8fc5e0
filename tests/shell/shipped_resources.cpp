/*
 * Hands the shell tests the shipped files as raw bytes and compiles program text against the
 * example project, which is read anew on each call.
 */
#include "tests/shell/shipped_resources.h"

#include <fstream>
#include <sstream>

#include "compiler/compiler.h"
#include "project/project_file.h"
#include "tests/support/recording_ui.h"
#include "util/text_encoding.h"

namespace veltra::shell::testing {

std::filesystem::path resourcesDir() {
  return VELTRA_RESOURCES_DIR;
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::optional<std::string> compileAgainstExampleProject(std::string_view utf8Source) {
  veltra::testing::RecordingUi ui;
  project::ProjectModel model;
  model.FicheroProyecto = (resourcesDir() / "ejemplos" / "deposito" / "deposito.kvx").string();
  if (!project::readProjectFile(model, ui)) return "the example project does not open";
  compiler::Compiler compiler(ui);
  compiler::ImagenPrograma imagen;
  // The compiler takes CP1252 text, so the UTF-8 source is converted first.
  if (compiler.CompilarPrograma(model, util::utf8ToCp1252(utf8Source), {}, imagen))
    return std::nullopt;
  // All lines of the pane are joined; even an empty pane gives a string, which callers still read
  // as failure.
  std::string messages;
  for (const std::string& line : compiler.resultado().Compilador) messages += line + "\n";
  return messages;
}

}  // namespace veltra::shell::testing
