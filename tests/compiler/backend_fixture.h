#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compiler.h"
#include "project/project_model.h"
#include "tests/support/recording_ui.h"

namespace veltra::compiler::testing {

// A whole compile command (through the image and the summary) with a fixed clock.
struct Build {
  veltra::testing::RecordingUi ui;
  Compiler compiler{ui};
  ImagenPrograma imagen;
  bool ok = false;

  Build() {
    compiler.hora = [] { return std::string("12:00:00"); };
  }
};

std::unique_ptr<Build> build(std::string_view program, const project::ProjectModel& model = {},
                             const AjustesImagen& ajustes = {});

// The instruction lines of the "Código Final" pane (those that start with a position).
std::vector<std::string> listed(const Compiler& compiler);

// The image bytes InicioImagen .. FinImagen - 1.
std::vector<uint8_t> bytes(const ImagenPrograma& imagen);

}  // namespace veltra::compiler::testing
