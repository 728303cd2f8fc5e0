/*
 * Compiles a program up to its intermediate code and turns the results into UTF-8 lines for
 * comparison. The compiler works in CP1252, so text is converted on the way in and back on the way
 * out.
 */
#include "tests/compiler/compiler_fixture.h"

#include "util/text_encoding.h"

namespace veltra::compiler::testing {

std::unique_ptr<Compilation> compile(std::string_view program, const project::ProjectModel& model) {
  auto c = std::make_unique<Compilation>();
  c->ok = c->compiler.Compilar(model, util::utf8ToCp1252(program));
  return c;
}

std::vector<std::string> code(const Compiler& compiler) {
  std::vector<std::string> out;
  for (const TCodigoIntermedio& i : compiler.parser().ListaIntermedia) {
    // Tested first because the pseudo codes are shown by name alone, without a mnemonic lookup.
    if (i.Codigo >= kPrimerPseudo) {
      out.push_back(util::cp1252ToUtf8(i.Operando.Nombre));
    } else {
      out.push_back(std::string(kMnemonicos.at(i.Codigo)) + " " +
                    util::cp1252ToUtf8(i.Operando.Nombre));
    }
  }
  return out;
}

std::vector<std::string> utf8(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.push_back(util::cp1252ToUtf8(line));
  return out;
}

std::vector<std::string> errors(const Compiler& compiler) {
  std::vector<std::string> out;
  for (const std::string& line : utf8(compiler.resultado().Compilador)) {
    // A successful compile may have no such line; then the whole pane is returned.
    if (line == "====================") break;
    out.push_back(line);
  }
  return out;
}

}  // namespace veltra::compiler::testing
