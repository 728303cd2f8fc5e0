#include "cli/link_options.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "link/port_map.h"
#include "util/strict_int.h"

namespace veltra::cli {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void onInterrupt(int) {
  link::FlagAbortar = true;
}

}  // namespace

std::optional<std::string> LinkOptions::value(const std::string& name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::string parseLinkOptions(const std::vector<std::string>& args,
                             const std::vector<std::string>& valued,
                             const std::vector<std::string>& flags, LinkOptions& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      options.positional.push_back(arg);
    } else if (contains(flags, arg)) {
      options.flags.insert(arg);
    } else if (contains(valued, arg)) {
      if (i + 1 >= args.size()) return "falta el valor de " + arg;
      options.values[arg] = args[++i];
    } else {
      return "opción desconocida " + arg;
    }
  }
  return {};
}

std::optional<int> optionNumber(const std::string& text, int lowest, int highest) {
  const std::optional<int32_t> v = util::parseStrictInt(text);
  if (!v || *v < lowest || *v > highest) return std::nullopt;
  return *v;
}

std::optional<LinkSetup> setUpLink(const LinkOptions& options, util::UserInterface& ui,
                                   std::ostream& err, const char* usage, int& exitCode) {
  exitCode = 2;
  const std::optional<std::string> puerto = options.value("--port");
  const std::optional<std::string> enlace = options.value("--link");
  if (!puerto || !enlace) {
    err << "faltan --port y --link\n" << usage;
    return std::nullopt;
  }
  const std::optional<int> numero = optionNumber(*puerto, 1, 20);
  if (!numero) {
    err << "--port ha de ser un número de 1 a 20\n" << usage;
    return std::nullopt;
  }
  if (*enlace != "rs" && *enlace != "qc5") {
    err << "--link ha de ser rs o qc5\n" << usage;
    return std::nullopt;
  }
  const std::filesystem::path file = options.value("--settings").value_or(
      link::settingsFileBesideExecutable().string());
  if (!std::filesystem::is_regular_file(file)) {
    err << "No se ha encontrado el fichero " << file.string() << '\n';
    return std::nullopt;
  }
  LinkSetup setup;
  setup.utiles = std::make_unique<link::Utiles>(file, ui);
  try {
    setup.com = std::make_unique<link::Comunicaciones>(*setup.utiles);
  } catch (const link::FicheroAjustesAusente&) {
    return std::nullopt;  // its message is out already
  }
  link::ExportarPuertos(*setup.utiles);
  setup.com->Puerto = *numero - 1;
  setup.com->TipoPuerto = *enlace == "rs" ? link::TipoEnlace::RS : link::TipoEnlace::QC5;
  setup.com->Activar();
  exitCode = 0;
  return setup;
}

AbortOnInterrupt::AbortOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

AbortOnInterrupt::~AbortOnInterrupt() {
  sigaction(SIGINT, &previous_, nullptr);
}

}  // namespace veltra::cli
