#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/folder_listing.h"

namespace tav {

// Caches on disk that keep their newest entries within a count and a byte total.

// One entry of a cache folder and the bytes it holds.
struct CacheEntry {
    FolderEntryTime entry;
    uintmax_t bytes = 0;
};

// What a cache may hold; no limit unless given.
struct CacheBudget {
    std::size_t entries = std::numeric_limits<std::size_t>::max();
    uintmax_t bytes = std::numeric_limits<uintmax_t>::max();
};

// The entries to delete: newest first (by last write, ties by path, the larger first), entries are
// kept while their count and their bytes stay within the budget; from the first that does not fit
// on, it and every older one go, however small. The newest always stays, whatever its size.
std::vector<std::filesystem::path> entries_over_budget(std::vector<CacheEntry> entries,
                                                       CacheBudget budget);

// The bytes of the regular files at or below `path`, links not followed; what cannot be read
// counts for nothing.
uintmax_t bytes_at(const std::filesystem::path& path);

}  // namespace tav
