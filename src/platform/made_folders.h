#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

namespace tav {

// Folders made for a write that may yet be undone: what was made is noted, so that undoing the
// write removes exactly those folders, and only while they are empty.

// Makes the folder with its missing parents, as create_directories does, and gives the folders
// it made, the outermost first (none when it was there). A failure removes the ones made before
// it and gives the system's error.
std::expected<std::vector<std::filesystem::path>, std::error_code> make_folders(
    const std::filesystem::path& folder);

// Removes folders that make_folders gave, the innermost first, each only when empty.
void remove_made_folders(std::span<const std::filesystem::path> made);

}  // namespace tav
