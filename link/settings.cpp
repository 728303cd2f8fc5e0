/*
 * Reads and writes single settings in INI files, with a few text helpers beside them. Each call
 * loads the file afresh and a write saves it again, so nothing is cached and an outside edit is
 * seen at the next read. LeerSetting and EscribirSettingCrear work on the object's own file
 * through LeerIni and EscribirIni, which report failures in the window.
 */
#include "link/settings.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

#include "util/file_messages.h"
#include "util/ini_file.h"
#include "util/program_files.h"
#include "util/strict_int.h"
#include "util/text_encoding.h"

namespace veltra::link {

namespace fs = std::filesystem;

fs::path settingsFileBesideExecutable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link to the executable cannot be read, the name stays relative and is looked up in
  // the working directory.
  if (ec) return fs::path("veltra.ini");
  return util::usableSettingsFile(util::shippedFilesFolder(exe.parent_path(), "veltra.ini") /
                                  "veltra.ini");
}

// The window is kept by reference, so it must outlive this object.
Utiles::Utiles(fs::path settingsFile, util::UserInterface& ui)
    : settingsFile_(std::move(settingsFile)), ui_(ui) {}

std::optional<std::string> Utiles::LeerSetting(std::string_view section,
                                               std::string_view key) const {
  return LeerIni(settingsFile_, section, key);
}

void Utiles::EscribirSetting(std::string_view section, std::string_view key,
                             std::string_view text) const {
  util::IniFile ini;
  // Writes only into a file that loads. A missing one is not created and nothing is shown, unlike
  // in EscribirSettingCrear.
  if (util::IniFile::load(settingsFile_, ini) != util::IniFile::LoadStatus::Ok) return;
  ini.set(section, key, text);
  ini.save(settingsFile_);
}

bool Utiles::EscribirSettingCrear(std::string_view section, std::string_view key,
                                  std::string_view text) const {
  return EscribirIni(settingsFile_, section, key, text);
}

bool Utiles::EscribirIni(const fs::path& file, std::string_view section, std::string_view key,
                         std::string_view text) const {
  util::IniFile ini;
  const auto status = util::IniFile::load(file, ini);
  // A missing file counts as an empty one and is created by the save. After another load failure
  // nothing is written, so a file that could not be read is not replaced.
  if (status == util::IniFile::LoadStatus::Ok || status == util::IniFile::LoadStatus::Missing) {
    ini.set(section, key, text);
    if (!ini.save(file)) return true;
  }
  ui_.showMessage(util::fileErrorMessage(file));
  return false;
}

std::optional<std::string> Utiles::LeerIni(const fs::path& file, std::string_view section,
                                           std::string_view key) const {
  util::IniFile ini;
  if (util::IniFile::load(file, ini) != util::IniFile::LoadStatus::Ok) {
    ui_.showMessage(util::fileNotFoundMessage(file));
    return std::nullopt;
  }
  return ini.value(section, key);
}

std::string RellenarIzquierda(int width, std::string_view text, char fill) {
  std::string result(util::trimBlanks(text));
  const size_t current = util::displayWidth(result);
  // Text already as wide as asked is returned whole, never cut: width 5 with '0' turns " 42" into
  // "00042". The sign is tested first because a negative width would become huge as size_t.
  if (width > 0 && current < static_cast<size_t>(width)) {
    result.insert(0, static_cast<size_t>(width) - current, fill);
  }
  return result;
}

std::string QuitarCaracter(char character, std::string_view text) {
  std::string result(text);
  result.erase(std::remove(result.begin(), result.end(), character), result.end());
  return result;
}

bool EsEntero(std::string_view text) {
  return util::parseStrictInt(text).has_value();
}

}  // namespace veltra::link
