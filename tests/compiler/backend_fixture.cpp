/*
 * Runs a program through the whole compiler for the back-end tests and reduces the result to
 * things easy to compare. Tests call build first, then pass its compiler or its image to the other
 * two helpers.
 */
#include "tests/compiler/backend_fixture.h"

#include <cctype>

#include "util/text_encoding.h"

namespace veltra::compiler::testing {

std::unique_ptr<Build> build(std::string_view program, const project::ProjectModel& model,
                             const AjustesImagen& ajustes) {
  auto b = std::make_unique<Build>();
  b->ok = b->compiler.CompilarPrograma(model, util::utf8ToCp1252(program), ajustes, b->imagen);
  return b;
}

std::vector<std::string> listed(const Compiler& compiler) {
  std::vector<std::string> out;
  bool instructions = false;
  for (const std::string& line : compiler.resultado().CodigoFinal) {
    // The instruction listing starts after the symbol listing's closing empty line with
    // the first "linea" header or instruction 1.
    if (line.rfind("1 ", 0) == 0 || line.rfind("linea ", 0) == 0) instructions = true;
    // Skips the "linea" headers and separators, which do not start with a digit.
    if (instructions && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      out.push_back(util::cp1252ToUtf8(line));
    }
  }
  return out;
}

std::vector<uint8_t> bytes(const ImagenPrograma& imagen) {
  // Copies the bytes, so the result outlives the image.
  const auto span = imagen.imagen();
  return {span.begin(), span.end()};
}

}  // namespace veltra::compiler::testing
