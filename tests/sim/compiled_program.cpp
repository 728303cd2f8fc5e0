/*
 * Turns source text into a flash image with the real compiler and loads it into a simulated
 * controller through command frames. Compile fills the image, panes and line table whether or not
 * compiling succeeded, so check ok before passing the image to Transfer.
 */
#include "tests/sim/compiled_program.h"

#include "compiler/compiler.h"
#include "tests/sim/frame_builder.h"
#include "tests/support/recording_ui.h"
#include "util/text_encoding.h"

namespace veltra::sim::testing {

CompiledProgram Compile(std::string_view source, const project::ProjectModel& model) {
  veltra::testing::RecordingUi ui;
  compiler::Compiler c(ui);
  // A fixed time text, so nothing built from it differs between runs.
  c.hora = [] { return std::string("12:00:00"); };
  compiler::ImagenPrograma imagen;
  CompiledProgram out;
  out.ok = c.CompilarPrograma(model, util::utf8ToCp1252(source), compiler::AjustesImagen{}, imagen);
  const auto bytes = imagen.imagen();
  out.image.assign(bytes.begin(), bytes.end());
  out.listing = c.resultado().CodigoFinal;
  out.messages = c.resultado().Compilador;
  for (const auto& i : c.resultado().ListaFinal) out.lines.push_back(i.Linea);
  return out;
}

uint32_t CompiledProgram::InstructionOf(int line) const {
  for (size_t k = 0; k < lines.size(); ++k) {
    // Positions count from 1, like the controller's program counter, which leaves 0 free for
    // "none".
    if (lines[k] == line) return static_cast<uint32_t>(k + 1);
  }
  return 0;
}

void Transfer(Controller& controller, const Bytes& image) {
  const uint16_t code = controller.code();
  controller.Command(FirmwareFrame(code, false, {0x21, 3}), false);
  for (size_t at = 0; at < image.size(); at += 32) {
    // The last block may be short: 70 bytes go as 32, 32 and 6.
    const size_t n = std::min<size_t>(32, image.size() - at);
    const Bytes block(image.begin() + static_cast<long>(at),
                      image.begin() + static_cast<long>(at + n));
    controller.Command(
        ProgramBlock(code, static_cast<uint16_t>(Controller::kProgramStart + at), block), false);
  }
  controller.Command(LoaderFrame(code, {0x22}), false);
}

void Declare(project::VariableTable& table, size_t slot, const std::string& name) {
  table[slot].nombre = name;
}

}  // namespace veltra::sim::testing
