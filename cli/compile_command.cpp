#include "cli/compile_command.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "cli/console_ui.h"
#include "compiler/compiler.h"
#include "link/settings.h"
#include "project/project_file.h"
#include "project/project_model.h"
#include "util/ini_file.h"
#include "util/strict_int.h"
#include "util/text_encoding.h"

namespace veltra::cli {

namespace {

constexpr const char* kUsage =
    "uso: veltra-cli compile SOURCE.bas [--project P.kvx] [--settings S.ini] [--image OUT.bin]\n"
    "                        [--memo OUT.txt] [--final OUT.txt] [--intermediate OUT.txt]\n"
    "                        [--parser OUT.txt] [--diagnostics gcc]\n";

constexpr const char* kOptions[] = {"--project", "--settings",     "--image",  "--memo",
                                    "--final",   "--intermediate", "--parser", "--diagnostics"};

struct Options {
  std::string source;
  std::map<std::string, std::string> values;
};

// Empty message when the arguments are fine.
std::string parseOptions(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      if (!options.source.empty()) return "sobra el argumento " + arg;
      options.source = arg;
      continue;
    }
    bool known = false;
    for (const char* option : kOptions) known = known || arg == option;
    if (!known) return "opción desconocida " + arg;
    if (i + 1 >= args.size()) return "falta el valor de " + arg;
    options.values[arg] = args[++i];
  }
  if (options.source.empty()) return "falta el fichero fuente";
  if (const auto it = options.values.find("--diagnostics");
      it != options.values.end() && it->second != "gcc") {
    return "--diagnostics solo admite gcc";
  }
  return {};
}

bool readFile(const std::filesystem::path& path, std::string& bytes) {
  if (!std::filesystem::is_regular_file(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  bytes = content.str();
  return true;
}

void printPane(std::ostream& out, const std::vector<std::string>& pane) {
  for (const std::string& line : pane) out << util::cp1252ToUtf8(line) << '\n';
}

// Writes the panes asked for; false with a message when a file cannot be written.
bool writePanes(const Options& options, const compiler::Compiler& compiler, std::ostream& err) {
  const std::pair<const char*, const std::vector<std::string>*> panes[] = {
      {"--final", &compiler.CodigoFinal},
      {"--intermediate", &compiler.CodigoIntermedio},
      {"--parser", &compiler.Parser},
      {"--memo", &compiler.Memo1},
  };
  bool ok = true;
  for (const auto& [option, pane] : panes) {
    const auto it = options.values.find(option);
    if (it == options.values.end()) continue;
    std::ofstream file(it->second, std::ios::binary | std::ios::trunc);
    printPane(file, *pane);
    if (!file.flush()) {
      err << "Error en Fichero: " << it->second << '\n';
      ok = false;
    }
  }
  return ok;
}

// The program area and the clipboard switch from the settings file; the shipped values
// when the default file beside the executable is absent or a value is not an integer.
compiler::AjustesImagen readAjustes(const CompileInputs& inputs, util::UserInterface& ui) {
  compiler::AjustesImagen ajustes;
  const std::filesystem::path file = inputs.settings ? std::filesystem::path(*inputs.settings)
                                                     : link::settingsFileBesideExecutable();
  if (!std::filesystem::is_regular_file(file)) return ajustes;
  const link::Utiles utiles(file, ui);
  auto address = [&](std::string_view key, int32_t fallback) {
    const std::optional<int32_t> value =
        util::parseStrictInt(utiles.LeerSetting("parametros", key).value_or(""));
    return value && *value >= 0 && *value <= 65535 ? *value : fallback;
  };
  ajustes.InicioBasic = address("Inicio_Basic", ajustes.InicioBasic);
  ajustes.InicioBios = address("Inicio_Bios", ajustes.InicioBios);
  ajustes.CopyHexToClipBoard =
      util::equalsIgnoringCase(utiles.LeerSetting("Main", "CopyHexToClipBoard").value_or(""), "SI");
  return ajustes;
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
  const std::filesystem::path beside =
      std::filesystem::path(inputs.source).replace_extension(".kvx");
  if (!std::filesystem::is_regular_file(beside)) return std::nullopt;
  err << "Se usa el proyecto que está junto al fuente: " << beside.string() << '\n';
  return beside.string();
}

bool writeImage(const Options& options, const compiler::ImagenPrograma& imagen, std::ostream& err) {
  const auto it = options.values.find("--image");
  if (it == options.values.end()) return true;
  std::ofstream file(it->second, std::ios::binary | std::ios::trunc);
  const auto bytes = imagen.imagen();
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (file.flush()) return true;
  err << "Error en Fichero: " << it->second << '\n';
  return false;
}

}  // namespace

int compileSource(const CompileInputs& inputs, compiler::ImagenPrograma& imagen, std::ostream& out,
                  std::ostream& err, const std::function<void(const compiler::Compiler&)>& panes) {
  std::string bytes;
  if (!readFile(inputs.source, bytes)) {
    err << "No se ha encontrado el fichero " << inputs.source << '\n';
    return 2;
  }
  // The settings are read by the stages after the intermediate code; a named file must exist.
  if (inputs.settings && !std::filesystem::is_regular_file(*inputs.settings)) {
    err << "No se ha encontrado el fichero " << *inputs.settings << '\n';
    return 2;
  }

  ConsoleUi ui(err, false);
  project::ProjectModel model;
  if (const std::optional<std::string> project = projectOf(inputs, err)) {
    model.FicheroProyecto = *project;
    if (!project::readProjectFile(model, ui)) return 1;
  }

  const compiler::AjustesImagen ajustes = readAjustes(inputs, ui);
  compiler::Compiler compiler(ui);
  bool compiled = false;
  try {
    compiled = compiler.CompilarPrograma(model, util::utf8ToCp1252(util::decodeFileText(bytes)),
                                         ajustes, imagen);
  } catch (const std::exception& e) {
    printPane(out, compiler.Compilador);
    if (panes) panes(compiler);
    err << e.what() << '\n';
    if (inputs.gccDiagnostics) printDiagnostics(err, inputs.source, compiler.Diagnosticos);
    return 3;
  }
  printPane(out, compiler.Compilador);
  if (panes) panes(compiler);
  if (inputs.gccDiagnostics) printDiagnostics(err, inputs.source, compiler.Diagnosticos);
  return compiled ? 0 : 1;
}

int runCompileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  if (const std::string problem = parseOptions(args, options); !problem.empty()) {
    err << "veltra-cli compile: " << problem << '\n' << kUsage;
    return 2;
  }
  CompileInputs inputs{options.source, {}, {}, options.values.count("--diagnostics") != 0};
  if (const auto it = options.values.find("--project"); it != options.values.end()) {
    inputs.project = it->second;
  }
  if (const auto it = options.values.find("--settings"); it != options.values.end()) {
    inputs.settings = it->second;
  }
  // The buffer is large; it lives on the heap.
  const auto imagen = std::make_unique<compiler::ImagenPrograma>();
  bool panesWritten = true;
  const int result = compileSource(inputs, *imagen, out, err, [&](const compiler::Compiler& c) {
    panesWritten = writePanes(options, c, err);
  });
  if (result == 2 || result == 3) return result;
  if (!panesWritten) return 1;
  // Only a compiled program's image is written: a failed one may be partial.
  if (result != 0) return 1;
  return writeImage(options, *imagen, err) ? 0 : 1;
}

}  // namespace veltra::cli
