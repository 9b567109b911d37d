/*
 * Makes a folder with its missing parents and can undo that, working from a list noted before
 * anything is created.
 */
#include "platform/made_folders.h"

#include <unistd.h>

#include <ranges>

namespace tav {
namespace fs = std::filesystem;

std::expected<std::vector<fs::path>, std::error_code> make_folders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    // A trailing slash is dropped first: the parent of "a/b/" is "a/b", so the same folder would
    // otherwise be listed twice.
    for (fs::path at = folder.has_filename() ? folder : folder.parent_path();
         !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.insert(missing.begin(), at);
        if (at.parent_path() == at) break;
    }
    fs::create_directories(folder, error);
    if (error) {
        remove_made_folders(missing);
        return std::unexpected(error);
    }
    return missing;
}

void remove_made_folders(std::span<const fs::path> made) {
    for (const fs::path& folder : std::views::reverse(made))
        (void)rmdir(folder.c_str());
}

}  // namespace tav
