#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiler.h"
#include "project/project_model.h"
#include "tests/support/recording_ui.h"

namespace veltra::compiler::testing {

// One compiler with a recording UI and a fixed clock.
struct Compilation {
  veltra::testing::RecordingUi ui;
  Compiler compiler{ui};
  bool ok = false;

  Compilation() {
    compiler.hora = [] { return std::string("12:00:00"); };
  }
};

// Compiles a program written with "\n" line ends (the editor gives CR LF) against a model.
std::unique_ptr<Compilation> compile(std::string_view program,
                                     const project::ProjectModel& model = {});

// The intermediate list as "MNEMONIC name" for codes below 100 and the bare name above.
std::vector<std::string> code(const Compiler& compiler);

// Lines as UTF-8, for comparing with texts written in the test.
std::vector<std::string> utf8(const std::vector<std::string>& lines);

// Compilador lines before the "====================" line of a failure.
std::vector<std::string> errors(const Compiler& compiler);

}  // namespace veltra::compiler::testing
