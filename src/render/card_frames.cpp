/*
 * Tracks rendered cards in an in-process map backed by folders on disk. A lookup tries the map
 * first, then a folder's meta.json and frame 0, and the map keeps what was found there. The map is
 * reached through with_card_frame_cache, whose mutex is not recursive, so code running inside it
 * must not call another function that takes it. Eviction touches the folders alone, which is why a
 * Ready state is checked against the disk at each lookup.
 */
#include "render/card_frames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/atomic_file.h"
#include "platform/cache_budget.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/folder_listing.h"
#include "platform/folders.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view work_marker = ".part-";

// The process id in the name of a work folder, as written there.
std::optional<std::string_view> work_folder_writer(std::string_view name) {
    const std::size_t marker = name.rfind(work_marker);
    // A name counts only with something before the marker and nothing but digits after it:
    // "ab.part-77" gives "77", while ".part-77" and "ab.part-7x" give nothing and are evicted like
    // finished folders.
    if (marker == 0 || marker == std::string_view::npos) return std::nullopt;
    const std::string_view pid = name.substr(marker + work_marker.size());
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return pid;
}

bool has_first_frame(std::string_view source) {
    // The error_code overload makes a filesystem error read as a missing frame instead of
    // throwing.
    std::error_code ignored;
    return fs::exists(card_frame_path(source, 0), ignored);
}

}  // namespace

namespace detail {

CardFrameCacheSlot& card_frame_cache_slot() {
    // Built on first use, which the language makes safe when several threads arrive together.
    static CardFrameCacheSlot slot;
    return slot;
}

}  // namespace detail

fs::path card_cache_dir() {
    return data_home_dir() / "web" / "cache";
}

fs::path card_dir(std::string_view source) {
    constexpr std::string_view prefix = "web:";
    while (source.starts_with(prefix))
        source.remove_prefix(prefix.size());
    return card_cache_dir() / source;
}

fs::path card_frame_path(std::string_view source, uint32_t frame) {
    return card_dir(source) / fmt::format("f{:04}.png", frame);
}

std::string card_work_source(std::string_view key) {
    // Any "web:" in the key stays here; card_dir strips it when the folder's path is made.
    return fmt::format("{}{}{}", key, work_marker, getpid());
}

std::optional<Baked> read_card_meta(std::string_view source) {
    const UniqueFd fd(open((card_dir(source) / "meta.json").c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd || !read_all(fd.get(), text)) return std::nullopt;
    std::optional<Baked> baked = read_baked_json(text);
    if (!baked || !has_first_frame(source)) return std::nullopt;
    return baked;
}

void set_card_render(std::string_view key, CardRender state) {
    with_card_frame_cache([&](CardFrameCache& cache) {
        cache.frames.insert_or_assign(std::string(key), std::move(state));
    });
}

void drawing_card_note(const CardRendering* rendering, std::string& out) {
    out.assign("Drawing the card\u2026");
    // Stopping below 2 also keeps the division from meeting a frame_count of 0.
    if (rendering == nullptr || rendering->frame_count < 2) return;
    // Widened to 64 bits so that the product cannot overflow; the division rounds down, so 750 of
    // 751 frames shows 99%.
    fmt::format_to(std::back_inserter(out), " {}%",
                   uint64_t{rendering->frames_taken} * 100 / rendering->frame_count);
}

void set_card_progress(std::string_view key, uint32_t frames_taken, uint32_t frame_count) {
    with_card_frame_cache([&](CardFrameCache& cache) {
        // An unknown key is left out rather than added, and a late report cannot turn Ready or
        // Failed back into Rendering.
        const auto found = cache.frames.find(key);
        if (found == cache.frames.end()) return;
        if (auto* rendering = std::get_if<CardRendering>(&found->second))
            *rendering = {frames_taken, frame_count};
    });
}

std::optional<CardRender> load_card_frames(std::string_view key) {
    return with_card_frame_cache([&](CardFrameCache& cache) -> std::optional<CardRender> {
        if (const auto found = cache.frames.find(key); found != cache.frames.end()) {
            // A Ready card whose folder went (evicted, here or by another run of the program)
            // would otherwise stay blank until the program restarts: forget it, so that the
            // caller renders it again.
            if (std::holds_alternative<CardReady>(found->second) && !has_first_frame(key)) {
                cache.frames.erase(found);
                return std::nullopt;
            }
            return found->second;
        }
        const std::optional<Baked> baked = read_card_meta(key);
        if (!baked) return std::nullopt;
        // The lock has been held since the failed find, so this emplace does insert; the caller
        // gets a copy.
        return cache.frames.emplace(std::string(key), CardReady{*baked}).first->second;
    });
}

void forget_failed_card_renders() {
    with_card_frame_cache([](CardFrameCache& cache) {
        std::erase_if(cache.frames, [](const auto& entry) {
            return std::holds_alternative<CardFailed>(entry.second);
        });
    });
}

void evict_card_cache(uintmax_t limit_bytes) {
    std::vector<CacheEntry> entries;
    for (FolderEntryTime& entry : folder_entry_times(card_cache_dir())) {
        const std::string name = entry.path.filename().string();
        if (const auto writer = work_folder_writer(name)) {
            // A render's work folder stays its writer's until the writer is gone.
            struct stat info;
            std::error_code ignored;
            // lstat must succeed first, since it fills the info that the leftover test reads.
            if (lstat(entry.path.c_str(), &info) == 0 && is_dead_process_leftover(*writer, info))
                fs::remove_all(entry.path, ignored);
            // Work folders never reach the budget, even when removing one fails.
            continue;
        }
        // Measured in its own statement because the next one moves the entry, path included, away.
        const uintmax_t bytes = bytes_at(entry.path);
        entries.push_back({std::move(entry), bytes});
    }
    for (const fs::path& path :
         entries_over_budget(std::move(entries), {card_cache_limit_entries, limit_bytes})) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

}  // namespace tav
