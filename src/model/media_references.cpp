/*
 * Translates media paths between the project file and the running program. On reading, a relative
 * path found beside the project file is rewritten to lead there from the working folder. On
 * writing, a path inside the media folder becomes relative to the project file's folder, and other
 * paths keep their text.
 */
#include "model/media_references.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "model/data_folder.h"
#include "model/project_file.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// Made absolute from the working folder and lexically normal; links are not followed.
fs::path absolute_normal(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

bool lies_in_media_folder(std::string_view reference, const std::optional<fs::path>& project_path) {
    if (reference.empty()) return false;
    const fs::path path = absolute_normal(reference);
    const fs::path folder = absolute_normal(media_folder_path(project_path));
    // Compares whole path components, not characters. The folder must be used up with something
    // left in the path: for /p/media, /p/media/a.png is inside, while /p/media2/a.png and the
    // folder itself are not.
    const auto [in_folder, in_path] = std::ranges::mismatch(folder, path);
    return in_folder == folder.end() && in_path != path.end();
}

void resolve_media_references(Project& project, const fs::path& project_path) {
    const fs::path folder = project_path.parent_path();
    // A file in the working folder already names its files from there.
    if (folder.empty()) return;
    for_each_media_reference(project, [&folder](std::string& reference) {
        const fs::path written(reference);
        if (written.empty() || written.is_absolute()) return;
        fs::path beside = folder / written;
        // With an error code these lookups answer false instead of throwing.
        std::error_code error;
        // Named from the working folder already, it stays as written.
        if (!fs::exists(beside, error) || fs::equivalent(beside, written, error)) return;
        reference = std::move(beside).string();
    });
}

// The project is taken by value, so the rewritten references stay in this copy and the caller's
// project keeps its paths.
std::expected<std::string, std::string> project_file_text(Project project,
                                                          const fs::path& project_path) {
    const fs::path folder = absolute_normal(project_path).parent_path();
    for_each_media_reference(project, [&](std::string& reference) {
        if (lies_in_media_folder(reference, project_path))
            reference = absolute_normal(reference).lexically_relative(folder).string();
    });
    return project_to_json_pretty(project);
}

}  // namespace tav
