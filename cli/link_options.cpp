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

std::optional<int> controllerCode(const LinkOptions& options) {
  const std::optional<std::string> text = options.value("--code");
  return text ? optionNumber(*text, 1, 1023) : std::nullopt;
}

ConsoleLink::ConsoleLink(const LinkOptions& options, std::ostream& out, bool terminal) {
  if (const auto file = options.value("--log")) log_.open(*file, std::ios::trunc);
  ui_ = std::make_unique<ConsoleLinkUi>(out, terminal, log_.is_open() ? &log_ : nullptr);
}

bool ConsoleLink::Open(const LinkOptions& options, std::ostream& err, const char* usage,
                       int& exitCode) {
  exitCode = 2;
  const std::optional<std::string> puerto = options.value("--port");
  const std::optional<std::string> enlace = options.value("--link");
  if (!puerto || !enlace) {
    err << "faltan --port y --link\n" << usage;
    return false;
  }
  const std::optional<int> numero = optionNumber(*puerto, 1, 20);
  if (!numero) {
    err << "--port ha de ser un número de 1 a 20\n" << usage;
    return false;
  }
  if (*enlace != "rs" && *enlace != "qc5") {
    err << "--link ha de ser rs o qc5\n" << usage;
    return false;
  }
  const std::filesystem::path file =
      options.value("--settings").value_or(link::settingsFileBesideExecutable().string());
  if (!std::filesystem::is_regular_file(file)) {
    err << "No se ha encontrado el fichero " << file.string() << '\n';
    return false;
  }
  utiles_ = std::make_unique<link::Utiles>(file, *ui_);
  try {
    com_ = std::make_unique<link::Comunicaciones>(*utiles_);
  } catch (const link::FicheroAjustesAusente&) {
    return false;  // its message is out already
  }
  link::ExportarPuertos(*utiles_);
  com_->Puerto = *numero - 1;
  com_->TipoPuerto = *enlace == "rs" ? link::TipoEnlace::RS : link::TipoEnlace::QC5;
  com_->Activar();
  exitCode = 0;
  return true;
}

AbortOnInterrupt::AbortOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

AbortOnInterrupt::~AbortOnInterrupt() {
  sigaction(SIGINT, &previous_, nullptr);
}

}  // namespace veltra::cli
