// Every example project that ships beside the IDE is complete and compiles as
// `veltra-cli compile X.bas --project X.kvx` compiles it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/compile_command.h"
#include "project/project_file.h"
#include "tests/support/recording_ui.h"

namespace veltra::cli {
namespace {

namespace fs = std::filesystem;
const fs::path kExamples = VELTRA_RESOURCES_DIR "/ejemplos";

TEST(Examples, EveryExampleProjectCompilesWithItsCompanions) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    names.push_back(name);
    SCOPED_TRACE(name);
    const fs::path project = entry.path() / (name + ".kvx");
    for (const char* ext : {".kvx", ".bas", ".txt", ".html"}) {
      fs::path file = project;
      EXPECT_TRUE(fs::is_regular_file(file.replace_extension(ext))) << ext;
    }
    std::ostringstream out, err;
    const int code =
        runCompileCommand({(entry.path() / (name + ".bas")).string(), "--project", project.string(),
                           "--settings", VELTRA_RESOURCES_DIR "/veltra.ini"},
                          out, err);
    EXPECT_EQ(code, 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("Compilado sin errores"), std::string::npos) << out.str();

    // What the example asks the debugger to watch is declared in it.
    testing::RecordingUi ui;
    project::ProjectModel model;
    model.FicheroProyecto = project.string();
    ASSERT_TRUE(project::readProjectFile(model, ui));
    for (const project::WatchRow& row : model.SGDatos) EXPECT_FALSE(row.tipo.empty()) << row.nombre;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"alumbrado", "contador", "deposito", "termostato"}));
}

}  // namespace
}  // namespace veltra::cli
