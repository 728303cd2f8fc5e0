/*
 * Compiles a BASIC source and wraps that work in a console command. Run turns the parsed options
 * into a CompileInputs and calls compileSource, which loads the source, the project and the
 * settings, starts the compiler and prints its main pane. A callback then lets the command write
 * the other panes to files while the compiler object still exists. The image buffer belongs to the
 * caller, so a compiled program can be used without going through a file. compileSource returns
 * its own codes, which Run combines with file write failures into the exit code.
 */
#include "cli/compile_command.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "cli/console_text.h"
#include "cli/console_ui.h"
#include "compiler/compiler.h"
#include "link/image_settings.h"
#include "link/settings.h"
#include "project/project_file.h"
#include "project/project_model.h"
#include "util/atomic_write.h"
#include "util/ini_file.h"
#include "util/text_encoding.h"

namespace veltra::cli {

namespace {

// The files a compile writes, by option; only those asked for.
struct Outputs {
  // An empty path means the option was not given; writePanes and writeImage skip it, and Run
  // leaves that listing out.
  std::string image, memo, final, intermediate, parser;
};

// A pane as UTF-8 lines, without the IDE's key and menu hints (and the blank line before).
void printPane(std::ostream& out, const std::vector<std::string>& pane) {
  for (size_t i = 0; i < pane.size(); ++i) {
    // Converted before the comparison because one hint holds an accented letter, whose bytes
    // differ between cp1252 and UTF-8.
    const std::string line = util::cp1252ToUtf8(pane[i]);
    if (EsAyudaDelIde(line)) continue;
    // A blank line goes only when a hint comes right after it: of "a", "", "F10 para conectar",
    // "b" just "a" and "b" are printed.
    if (line.empty() && i + 1 < pane.size() && EsAyudaDelIde(util::cp1252ToUtf8(pane[i + 1]))) {
      continue;
    }
    out << line << '\n';
  }
}

// Writes the panes asked for; false with a message when a file cannot be written.
bool writePanes(const Outputs& outputs, const compiler::Compiler& compiler, std::ostream& err) {
  // The pairs hold pointers, so no pane is copied; the compiler must stay alive until the loop
  // ends.
  const std::pair<const std::string*, const std::vector<std::string>*> panes[] = {
      {&outputs.final, &compiler.resultado().CodigoFinal},
      {&outputs.intermediate, &compiler.resultado().CodigoIntermedio},
      {&outputs.parser, &compiler.resultado().Parser},
      {&outputs.memo, &compiler.resultado().Memo1},
  };
  // One failed file does not stop the others: each failure gets its own message and the result is
  // false at the end.
  bool ok = true;
  for (const auto& [path, pane] : panes) {
    if (path->empty()) continue;
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    printPane(file, *pane);
    // Flushing here brings out errors that buffering would hide, such as a full disk; a file that
    // could not be opened also fails this test.
    if (!file.flush()) {
      err << "Error en Fichero: " << *path << '\n';
      ok = false;
    }
  }
  return ok;
}

// The image settings from the settings file; the shipped values when the default file
// beside the executable is absent.
compiler::AjustesImagen readAjustes(const CompileInputs& inputs, util::UserInterface& ui) {
  // compileSource has already refused a named file that does not exist, so the fallback to default
  // values serves the file beside the executable.
  const std::filesystem::path file = inputs.settings ? std::filesystem::path(*inputs.settings)
                                                     : link::settingsFileBesideExecutable();
  if (!std::filesystem::is_regular_file(file)) return {};
  return link::LeerAjustesImagen(link::Utiles(file, ui));
}

// The errors as compilers write them, so editors' problem matchers and CI logs find them.
void printDiagnostics(std::ostream& err, const std::string& source,
                      const std::vector<compiler::Diagnostico>& diagnosticos) {
  for (const compiler::Diagnostico& d : diagnosticos) {
    err << source << ':';
    if (d.linea > 0) err << d.linea << ':' << d.columna << ':';
    err << " error: " << util::cp1252ToUtf8(util::trimBlanks(d.texto)) << '\n';
  }
}

// The project of a compile: the one named, else the .kvx of the source's name beside it.
std::optional<std::string> projectOf(const CompileInputs& inputs, std::ostream& err) {
  if (inputs.project) return inputs.project;
  // Only the extension changes, so "dir/prog.bas" looks for "dir/prog.kvx" in the same directory.
  const std::filesystem::path beside =
      std::filesystem::path(inputs.source).replace_extension(".kvx");
  if (!std::filesystem::is_regular_file(beside)) return std::nullopt;
  // Announced because the user did not name this project, yet its declarations affect the compile.
  err << "Se usa el proyecto que está junto al fuente: " << beside.string() << '\n';
  return beside.string();
}

// Writes the raw bytes of the image. An empty path counts as success, so the caller need not check
// whether an image was asked for.
bool writeImage(const std::string& path, const compiler::ImagenPrograma& imagen,
                std::ostream& err) {
  if (path.empty()) return true;
  // Binary mode matters on Windows, where text mode would turn each 0x0A byte into two bytes and
  // shift the rest of the image.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const auto bytes = imagen.imagen();
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (file.flush()) return true;
  err << "Error en Fichero: " << path << '\n';
  return false;
}

}  // namespace

// The early returns come before the compiler starts and do not call panes, so a caller cannot
// count on the callback for every result. Once the compiler has started, panes is called if it is
// set, whether the compile succeeds, fails or throws.
int compileSource(const CompileInputs& inputs, compiler::ImagenPrograma& imagen, std::ostream& out,
                  std::ostream& err, const std::function<void(const compiler::Compiler&)>& panes) {
  const std::optional<std::string> bytes = util::readWholeFile(inputs.source);
  if (!bytes) {
    err << "No se ha encontrado el fichero " << inputs.source << '\n';
    return 2;
  }
  // The settings are read by the stages after the intermediate code; a named file must exist.
  if (inputs.settings && !std::filesystem::is_regular_file(*inputs.settings)) {
    err << "No se ha encontrado el fichero " << *inputs.settings << '\n';
    return 2;
  }

  // Questions are answered "No" without waiting, so a compile cannot hang in a script.
  ConsoleUi ui(err, false);
  project::ProjectModel model;
  if (const std::optional<std::string> project = projectOf(inputs, err)) {
    // readProjectFile receives only the model, so the path has to be in it before the call.
    // Without a project the model keeps its initial state.
    model.FicheroProyecto = *project;
    if (!project::readProjectFile(model, ui)) return 1;
  }

  const compiler::AjustesImagen ajustes = readAjustes(inputs, ui);
  compiler::Compiler compiler(ui);
  // Must be set before the compile, which is when the listings are produced.
  compiler.listings = inputs.listings;
  bool compiled = false;
  try {
    // The compiler works on cp1252 text, so the source is decoded to it here and printPane
    // converts the panes back to UTF-8.
    compiled =
        compiler.CompilarPrograma(model, util::decodeFileTextToCp1252(*bytes), ajustes, imagen);
  } catch (const std::exception& e) {
    // What the compiler had put in its panes before the exception is still shown, ahead of the
    // exception's own text.
    printPane(out, compiler.resultado().Compilador);
    if (panes) panes(compiler);
    err << e.what() << '\n';
    if (inputs.gccDiagnostics)
      printDiagnostics(err, inputs.source, compiler.resultado().Diagnosticos);
    return 3;
  }
  printPane(out, compiler.resultado().Compilador);
  if (panes) panes(compiler);
  if (inputs.gccDiagnostics)
    printDiagnostics(err, inputs.source, compiler.resultado().Diagnosticos);
  return compiled ? 0 : 1;
}

namespace {

// CLI11 fills the members through references taken in Define, so the object must outlive the
// parse; Run then reads them.
class CompileCommand : public Command {
 public:
  CompileCommand()
      : Command("compile", "compila un programa BASIC con las declaraciones de un proyecto") {}
  bool TalksToALine() const override { return false; }

  void Define(CLI::App& app) override {
    SetUsage(app,
             "compile FUENTE.bas [--project P.kvx] [--settings S.ini] [--image FICHERO.bin]\n"
             "           [--memo FICHERO] [--final FICHERO] [--intermediate FICHERO]\n"
             "           [--parser FICHERO] [--diagnostics gcc]");
    DefineSourceAndProject(app, source_, project_);
    app.add_option("--settings", settings_,
                   "fichero de ajustes con el área de programa, Inicio_Basic e Inicio_Bios (por "
                   "omisión, el veltra.ini junto al programa)")
        ->option_text("S.ini")
        ->check(ExistingFile());
    app.add_option("--image", outputs_.image,
                   "escribe la imagen del programa, de InicioImagen a FinImagen-1 (solo si "
                   "compila)")
        ->option_text("FICHERO.bin");
    app.add_option("--memo", outputs_.memo, "escribe el listado de datos de la imagen (Memo1)")
        ->option_text("FICHERO");
    app.add_option("--final", outputs_.final, "escribe el panel \"Código Final\"")
        ->option_text("FICHERO");
    app.add_option("--intermediate", outputs_.intermediate,
                   "escribe el panel \"Código intermedio\"")
        ->option_text("FICHERO");
    app.add_option("--parser", outputs_.parser, "escribe el panel \"Parser\"")
        ->option_text("FICHERO");
    app.add_option("--diagnostics", diagnostics_,
                   "gcc: escribe además en la salida de errores una línea FICHERO:LÍNEA:COLUMNA: "
                   "error: TEXTO por error, como los compiladores")
        ->option_text("gcc")
        ->check(CLI::Validator(
            [](std::string& text) {
              // For CLI11 an empty result accepts the value and any other text is the error:
              // "clang" gives "solo admite gcc (no clang)".
              return text == "gcc" ? std::string() : "solo admite gcc (no " + text + ")";
            },
            ""));
    app.footer(
        "Muestra el panel \"Compilador\" y acaba con 0 si compila, 1 si no, 2 ante un error de "
        "uso o un fichero que no está y 3 si la compilación acaba con una excepción.");
  }

  std::string Check() override { return source_.empty() ? "falta el fichero fuente" : ""; }

  int Run(Console& console) override {
    // The values are positional here and in the listings below, so their order must follow the
    // fields of the structs.
    CompileInputs inputs{source_, {}, {}, diagnostics_ == "gcc", {}};
    // Only the panes asked for are written.
    inputs.listings = {!outputs_.parser.empty(), !outputs_.intermediate.empty(),
                       !outputs_.final.empty(), !outputs_.memo.empty()};
    // Copied only when given: an empty string in the optional would count as a named file and turn
    // off the search for the default one.
    if (!project_.empty()) inputs.project = project_;
    if (!settings_.empty()) inputs.settings = settings_;
    // The buffer is large; it lives on the heap.
    const auto imagen = std::make_unique<compiler::ImagenPrograma>();
    // Starts as true because compileSource can return without calling the callback.
    bool panesWritten = true;
    const int result = compileSource(
        inputs, *imagen, console.out, console.err,
        [&](const compiler::Compiler& c) { panesWritten = writePanes(outputs_, c, console.err); });
    // These codes leave as they are, so an exception still gives 3 even if a pane file also
    // failed.
    if (result == 2 || result == 3) return result;
    // A pane that could not be written makes the command fail even after a good compile, and the
    // image is then not written.
    if (!panesWritten) return kExitFailed;
    // Only a compiled program's image is written: a failed one may be partial.
    if (result != 0) return kExitFailed;
    return writeImage(outputs_.image, *imagen, console.err) ? kExitOk : kExitFailed;
  }

 private:
  std::string source_, project_, settings_, diagnostics_;
  Outputs outputs_;
};

}  // namespace

std::unique_ptr<Command> MakeCompileCommand() {
  return std::make_unique<CompileCommand>();
}

int runCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("compile", args, out, err);
}

}  // namespace veltra::cli
