#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/project_model.h"

namespace veltra::project {

// Every declared name (variables, ZUR points, timers, schedules), sorted ignoring case:
// the variable search window's list.
std::vector<std::string> nombresDeclarados(const ProjectModel& model);

// The item that begins with the typed text, ignoring case, searching from the second item
// onwards and then the first; nullopt when none does or nothing is typed.
std::optional<size_t> buscarPorPrefijo(const std::vector<std::string>& lista,
                                       std::string_view tecleado);

}  // namespace veltra::project
