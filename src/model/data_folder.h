#pragma once

#include <filesystem>
#include <optional>

namespace tav {

// The program's own folder for this user (its parents created when missing, 0700). When it
// cannot be made, the private temporary folder serves instead; when neither can, the path is
// still given and later writes into it fail on their own.
std::filesystem::path data_dir();

// The data folder's "logs" folder, where crash reports go; created (0700) when missing. When it
// cannot be made the path is still given.
std::filesystem::path logs_dir();

// Where a project's generated media go: beside a saved project, a folder named after the file's
// stem and " media"; for an unsaved one, `media` in the data folder. Created when missing.
std::filesystem::path media_folder(const std::optional<std::filesystem::path>& project_path);

// The same folder, not made.
std::filesystem::path media_folder_path(const std::optional<std::filesystem::path>& project_path);

}  // namespace tav
