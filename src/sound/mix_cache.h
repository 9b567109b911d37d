#pragma once

#include <cstdint>
#include <filesystem>

namespace tav {

// Finished soundtracks on disk, in the data folder's `mix` folder: "mix-" + the key's hash in 16
// lower-case hex digits + ".wav", and beside it "sfx-" + the same digits + ".wav", the effects
// track that went into it. A file appears there only whole (renamed into place).

// The data folder's `mix`. Only the path: nothing is created.
std::filesystem::path mix_cache_dir();

std::filesystem::path mix_file_path(uint64_t hash);
std::filesystem::path effects_file_path(uint64_t hash);

// What the cache keeps: 1 GiB, about ten 10-minute soundtracks with their effects tracks, or a
// hundred one-minute ones.
inline constexpr uintmax_t mix_cache_limit_bytes = uintmax_t{1} << 30;

// Keeps the newest mix and effects files of the folder (by last write, ties by name) while their
// sizes add up to at most `limit`, and deletes the rest; the newest file always stays, whatever
// its size. Other entries are left alone, but for the temporaries of writers that died. Failures
// are passed over.
void evict_mix_cache(const std::filesystem::path& folder, uintmax_t limit = mix_cache_limit_bytes);

// Marks a cached file as just used, so that eviction keeps it longest.
void touch_mix_file(const std::filesystem::path& path);

}  // namespace tav
