#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

namespace tav {

// One entry of a folder: when it was last written and its full path (the folder joined with the
// entry's name).
struct FolderEntryTime {
    std::chrono::system_clock::time_point written;
    std::filesystem::path path;
};

// Every entry of the folder itself, files and folders alike, in listing order, one level deep. A
// link's own time is taken, not its target's; an entry that cannot be read is skipped, and a folder
// that cannot be listed has no entries.
std::vector<FolderEntryTime> folder_entry_times(const std::filesystem::path& folder);

}  // namespace tav
