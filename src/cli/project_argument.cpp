#include "cli/project_argument.h"

#include <filesystem>
#include <optional>

#include <fmt/core.h>

#include "model/project_file.h"
#include "model/project_text.h"

namespace tav {

std::expected<Project, std::string> read_project_argument(std::string_view path) {
    const std::optional<std::string> text = read_project_text(std::filesystem::path(path));
    std::expected<Project, std::string> project =
        text ? project_from_json(*text) : std::unexpected(std::string());
    if (!project) return std::unexpected(fmt::format("{} isn't a Tavrolin project.", path));
    return project;
}

}  // namespace tav
