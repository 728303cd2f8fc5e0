#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/user_interface.h"

namespace veltra::link {

// The settings file of a program: "veltra.ini" with its shipped files (beside it, or in
// ../share/veltra when installed), or the user's copy when that one cannot be written;
// veltra-cli shares the IDE's.
std::filesystem::path settingsFileBesideExecutable();

// The settings-file routines (unit UUtiles), bound to one settings file and to the UI that
// shows their messages. Every call opens the file anew, as the file may be edited meanwhile.
class Utiles {
 public:
  Utiles(std::filesystem::path settingsFile, util::UserInterface& ui);

  const std::filesystem::path& settingsFile() const { return settingsFile_; }

  // The key's text, empty when absent. A missing settings file shows
  // "No se ha encontrado el fichero " + path and gives nullopt: the caller decides.
  std::optional<std::string> LeerSetting(std::string_view section, std::string_view key) const;

  // Writes only when the settings file exists; silently nothing otherwise.
  void EscribirSetting(std::string_view section, std::string_view key, std::string_view text) const;

  // Creates the settings file when needed; "Error en Fichero: " + path and false on failure.
  bool EscribirSettingCrear(std::string_view section, std::string_view key,
                            std::string_view text) const;

  // Same as EscribirSettingCrear on a named file.
  bool EscribirIni(const std::filesystem::path& file, std::string_view section,
                   std::string_view key, std::string_view text) const;

  // Same as LeerSetting on a named file.
  std::optional<std::string> LeerIni(const std::filesystem::path& file, std::string_view section,
                                     std::string_view key) const;

 private:
  std::filesystem::path settingsFile_;
  util::UserInterface& ui_;
};

// Trims the text and prefixes the fill character until it is width characters long.
std::string RellenarIzquierda(int width, std::string_view text, char fill);

// Removes every occurrence of the character.
std::string QuitarCaracter(char character, std::string_view text);

// True when the whole text converts to an integer (the strict conversion).
bool EsEntero(std::string_view text);

}  // namespace veltra::link
