/*
 * Names the cached sound files by hash and keeps their folder within a size limit. Eviction clears
 * dead temporaries, gathers the regular files whose names fit the cache's pattern, and deletes
 * those that entries_over_budget returns. Touching a file on use renews the write time that
 * eviction orders by.
 */
#include "sound/mix_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/atomic_file.h"
#include "platform/cache_budget.h"
#include "platform/folder_listing.h"
#include "platform/folders.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t hash_digits = 16;

// "mix-" or "sfx-", 16 lower-case hex digits, ".wav".
bool is_cache_file_name(std::string_view name) {
    constexpr std::string_view suffix = ".wav";
    if (!(name.starts_with("mix-") || name.starts_with("sfx-")) || !name.ends_with(suffix)) {
        return false;
    }
    // Cannot underflow: the four-character prefix and the suffix share no characters, so a name
    // that passed both tests has at least eight.
    const std::string_view digits = name.substr(4, name.size() - 4 - suffix.size());
    return digits.size() == hash_digits &&
           digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

fs::path mix_cache_dir() {
    return data_home_dir() / "mix";
}

fs::path mix_file_path(uint64_t hash) {
    return mix_cache_dir() / fmt::format("mix-{:016x}.wav", hash);
}

fs::path effects_file_path(uint64_t hash) {
    return mix_cache_dir() / fmt::format("sfx-{:016x}.wav", hash);
}

void evict_mix_cache(const fs::path& folder, uintmax_t limit) {
    remove_dead_temporaries(folder);
    std::vector<CacheEntry> files;
    for (FolderEntryTime& entry : folder_entry_times(folder)) {
        struct stat info;
        // lstat does not follow symbolic links, so a link is skipped even if its name fits, as is
        // a file that vanished after the listing.
        if (!is_cache_file_name(entry.path.filename().string()) ||
            lstat(entry.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        files.push_back({std::move(entry), static_cast<uintmax_t>(info.st_size)});
    }
    for (const fs::path& path : entries_over_budget(std::move(files), {.bytes = limit})) {
        // The error_code overload does not throw on failure, so the loop goes on to the next file.
        std::error_code ignored;
        fs::remove(path, ignored);
    }
}

void touch_mix_file(const fs::path& path) {
    // A null times argument sets both access and modification time to now.
    utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

}  // namespace tav
