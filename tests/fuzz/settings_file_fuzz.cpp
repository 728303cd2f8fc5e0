// Any bytes as a settings file or a project file: the INI layer, the project reader, the
// link's "parametros" and the port map must read them without a crash, and an ASCII
// document written back must read again to the same values. (Text beyond ASCII need not:
// a character Windows-1252 lacks cannot be saved, and Windows-1252 bytes that happen to
// form UTF-8 read as UTF-8.)
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "link/comunicaciones.h"
#include "link/port_map.h"
#include "link/settings.h"
#include "project/project_file.h"
#include "project/project_model.h"
#include "tests/fuzz/silent_ui.h"
#include "util/ini_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchFolder() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("veltra-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void checkRoundTrip(const veltra::util::IniFile& ini) {
  const auto again = veltra::util::IniFile::fromBytes(ini.toBytes());
  for (const auto& section : ini.sectionNames()) {
    for (const auto& [key, value] : ini.entries(section)) {
      // The first of two equal keys counts; compare what a reader would get.
      if (ini.value(section, key) != again.value(section, key)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  veltra::fuzz::SilentUi ui;

  auto ini = veltra::util::IniFile::fromBytes(bytes);
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; });
  if (ascii) checkRoundTrip(ini);
  ini.set("Main", "ayuda", "help/");
  ini.remove("MRUFiles", "File1");
  if (ascii) checkRoundTrip(ini);
  veltra::link::exportarPuertos(ini);

  const fs::path settings = scratchFolder() / "veltra.ini";
  writeFile(settings, bytes);
  veltra::link::Utiles utiles(settings, ui);
  try {
    veltra::link::Comunicaciones com(utiles);
    (void)com.Reintentos();
    (void)com.Inicial();
    (void)com.Final();
  } catch (const veltra::link::FicheroAjustesAusente&) {
  }

  const fs::path project = scratchFolder() / "fuzz.kvx";
  writeFile(project, bytes);
  veltra::project::ProjectModel model;
  model.FicheroProyecto = project.string();
  veltra::project::readProjectFile(model, ui);
  return 0;
}
