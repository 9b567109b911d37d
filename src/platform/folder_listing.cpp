/*
 * Lists a folder through the error-code forms of the directory iterator, so a failure to open or
 * advance ends the loop and returns what was gathered instead of throwing.
 */
#include "platform/folder_listing.h"

#include <sys/stat.h>

#include <system_error>

namespace tav {

std::vector<FolderEntryTime> folder_entry_times(const std::filesystem::path& folder) {
    std::vector<FolderEntryTime> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The directory entry's own last_write_time follows links; lstat keeps the link's time.
        struct stat info {};
        // An entry deleted after it was listed fails here and is left out.
        if (lstat(it->path().c_str(), &info) != 0) continue;
        const auto written = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(info.st_mtim.tv_sec) +
                std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
        entries.push_back({written, it->path()});
    }
    return entries;
}

}  // namespace tav
