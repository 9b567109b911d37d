#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "model/project.h"

namespace tav {

// The project file named on the command line, read by `read_project_file`; "{} isn't
// a Tavrolin project." with the path as typed when it is refused there or doesn't parse (the
// reason isn't shown).
std::expected<Project, std::string> read_project_argument(std::string_view path);

}  // namespace tav
