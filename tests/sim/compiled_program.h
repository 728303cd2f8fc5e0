#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "project/project_model.h"
#include "sim/controller.h"

namespace veltra::sim::testing {

// A program compiled by the real compiler into its image.
struct CompiledProgram {
  bool ok = false;
  Bytes image;                        // "Inicio_Basic" onwards
  std::vector<std::string> listing;   // the "Código Final" pane
  std::vector<std::string> messages;  // the "Compilador" pane
  // Position of the first instruction of a source line (0 when none).
  uint32_t InstructionOf(int line) const;
  std::vector<int> lines;  // source line of each instruction, 0 for none
};

CompiledProgram Compile(std::string_view source, const project::ProjectModel& model = {});

// Writes the image into the controller's flash through its boot loader, as a transfer
// does: enter BIOS, 32-byte program blocks, end of programming.
void Transfer(Controller& controller, const Bytes& image);

// Names a project variable of the given table slot.
void Declare(project::VariableTable& table, size_t slot, const std::string& name);

}  // namespace veltra::sim::testing
