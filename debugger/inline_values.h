#pragma once

#include <map>
#include <string>
#include <vector>

#include "compiler/final_code.h"
#include "project/project_model.h"

namespace veltra::debugger {

// The live values shown at the end of source lines while animating: every line with an
// instruction that stores into a watched variable's address gets "NAME = value", several
// variables of one line side by side. Lines come from the final instruction list, so only
// real assignments count, not comparisons or reads.
std::map<int, std::string> ValoresEnLineas(const std::vector<compiler::TCodigoFinal>& lista,
                                           const project::ProjectModel& model);

}  // namespace veltra::debugger
