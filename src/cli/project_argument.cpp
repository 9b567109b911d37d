/*
 * Moves the project out of what read_project_file gives, and turns each of its errors into one
 * sentence about the path.
 */
#include "cli/project_argument.h"

#include <fmt/core.h>

#include "model/project_text.h"

namespace tav {

std::expected<Project, std::string> read_project_argument(std::string_view path) {
    std::expected<ProjectFileRead, std::string> read = read_project_file(path);
    if (!read) return std::unexpected(fmt::format("{} isn't a Tavrolin project.", path));
    return std::move(read->project);
}

}  // namespace tav
