#pragma once

#include <filesystem>
#include <string>

namespace veltra::util {

// The two file messages the settings routines and the project file show.
inline std::string fileNotFoundMessage(const std::filesystem::path& file) {
  return "No se ha encontrado el fichero " + file.string();
}

inline std::string fileErrorMessage(const std::filesystem::path& file) {
  return "Error en Fichero: " + file.string();
}

}  // namespace veltra::util
