/*
 * Works out where the program's data, logs and generated media go. No function here reports a
 * failure, so a returned path may not exist.
 */
#include "model/data_folder.h"

#include <system_error>

#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

fs::path data_dir() {
    fs::path dir = data_home_dir();
    if (ensure_private_dir(dir)) return dir;
    // Reached only when the user's own folder could not be made private.
    if (auto temp = private_temp_dir()) return *temp;
    return dir;
}

fs::path logs_dir() {
    fs::path dir = data_dir() / "logs";
    (void)ensure_private_dir(dir);
    return dir;
}

fs::path media_folder_path(const std::optional<fs::path>& project_path) {
    if (!project_path) return data_dir() / "media";
    const fs::path name = project_path->filename();
    // `/a/talk.json` gives `/a/talk media`; a path ending in a slash has no filename and gives
    // `project media`.
    const std::string stem = name.empty() ? "project" : to_valid_utf8(name.stem().string());
    return project_path->parent_path() / (stem + " media");
}

fs::path media_folder(const std::optional<fs::path>& project_path) {
    fs::path folder = media_folder_path(project_path);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

}  // namespace tav
