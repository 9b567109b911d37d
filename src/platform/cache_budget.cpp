/*
 * Chooses which entries a disk cache gives up, and measures the bytes held at a path. Choosing
 * deletes nothing and reads no files: it trusts the sizes in the entries and returns paths for the
 * caller to act on.
 */
#include "platform/cache_budget.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <tuple>

namespace tav {
namespace fs = std::filesystem;

namespace {

uintmax_t file_bytes(const fs::path& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<uintmax_t>(info.st_size);
}

}  // namespace

std::vector<fs::path> entries_over_budget(std::vector<CacheEntry> entries, CacheBudget budget) {
    std::ranges::sort(entries, [](const CacheEntry& a, const CacheEntry& b) {
        return std::tie(a.entry.written, a.entry.path) > std::tie(b.entry.written, b.entry.path);
    });
    // The newest always stays; then each older one while it fits.
    std::size_t kept = entries.empty() ? 0 : 1;
    uintmax_t bytes = entries.empty() ? 0 : entries[0].bytes;
    for (; kept < entries.size() && kept < budget.entries; ++kept) {
        const uintmax_t more = entries[kept].bytes;
        // Subtracting avoids an overflowing sum, and the first test keeps the subtraction from
        // wrapping when the newest entry alone exceeds the budget. With 70 of 100 used, an entry
        // of 40 stops the loop, as 40 > 30.
        if (bytes > budget.bytes || more > budget.bytes - bytes) break;
        bytes += more;
    }
    std::vector<fs::path> over;
    for (std::size_t i = kept; i < entries.size(); ++i)
        over.push_back(std::move(entries[i].entry.path));
    return over;
}

uintmax_t bytes_at(const fs::path& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return 0;
    if (!S_ISDIR(info.st_mode)) return file_bytes(path);
    uintmax_t total = 0;
    std::error_code error;
    // An error while walking ends the loop, leaving the total counted so far.
    for (fs::recursive_directory_iterator
             it(path, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        total += file_bytes(it->path());
    }
    return total;
}

}  // namespace tav
