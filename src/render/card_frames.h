#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "render/baked_record.h"

namespace tav {

// Rendered cards on disk: below card_cache_dir, one folder per key named by its 16 hex digits,
// holding the frames f0000.png, f0001.png, ... and meta.json (the Baked record); a render writes
// into its work folder (card_work_source) and renames it when done. "Source" below is a key
// ("web:" and the digits) or the bare digits.

// The data folder's web/cache. Only the path: nothing is created.
std::filesystem::path card_cache_dir();

// card_cache_dir joined with the source, every leading "web:" taken off.
std::filesystem::path card_dir(std::string_view source);

// The source's folder joined with "f" and the frame number in at least four digits, ".png".
std::filesystem::path card_frame_path(std::string_view source, uint32_t frame);

// The source of the folder that a render by this process writes the key's frames into: the key,
// ".part-" and this process's id. Each process has its own, so that no render touches another's
// and evict_card_cache can tell the folders of writers that are gone.
std::string card_work_source(std::string_view key);

// The record of the source's finished folder: its meta.json reads as a Baked record and its frame
// 0 exists (the other frames are not looked for). Nothing otherwise.
std::optional<Baked> read_card_meta(std::string_view source);

// Where the render of a key stands in this process.
struct CardRendering {
    uint32_t frames_taken = 0;
    uint32_t frame_count = 0;  // 0 until the page has measured the card's length
    friend bool operator==(const CardRendering&, const CardRendering&) = default;
};
struct CardReady {
    Baked baked;
    friend bool operator==(const CardReady&, const CardReady&) = default;
};
struct CardFailed {
    std::string message;  // the render's sentence, shown to the user
    friend bool operator==(const CardFailed&, const CardFailed&) = default;
};
using CardRender = std::variant<CardRendering, CardReady, CardFailed>;

// The render an item last showed ready: it keeps showing while the item's changed card renders.
struct CardFrameEntry {
    std::string key;
    uint32_t frames = 0;  // 0: a still card
    float fps = 0.0f;
    friend bool operator==(const CardFrameEntry&, const CardFrameEntry&) = default;
};

// The process's frame cache state, empty at start and never saved.
struct CardFrameCache {
    std::map<std::string, CardRender, std::less<>> frames;  // the frame map: state by key
    // By item id: the key that the item last asked to have rendered in the background.
    std::unordered_map<uint64_t, std::string> wanted;
    // By item id: the render it last showed ready, written and read by the item painter.
    std::unordered_map<uint64_t, CardFrameEntry> shown;
};

namespace detail {
struct CardFrameCacheSlot {
    std::mutex lock;
    CardFrameCache cache;
};
CardFrameCacheSlot& card_frame_cache_slot();
}  // namespace detail

// Runs `use` on the frame cache state with its one lock held, and gives what `use` gives (a value:
// nothing that points into the state outlives the lock). Keep `use` short: every painter of a card
// waits on this lock, and none may wait on another lock or the browser inside it.
template <class F>
auto with_card_frame_cache(F&& use) {
    detail::CardFrameCacheSlot& slot = detail::card_frame_cache_slot();
    const std::lock_guard lock(slot.lock);
    return std::forward<F>(use)(slot.cache);
}

// Replaces the key's state.
void set_card_render(std::string_view key, CardRender state);

// The note for a card without frames while it is drawn: "Drawing the card…", followed by the share
// of its frames taken once its render (when given) knows that it takes more than one.
void drawing_card_note(const CardRendering* rendering, std::string& out);

// Records how far the key's render has come, when its state is Rendering; any other state stays.
void set_card_progress(std::string_view key, uint32_t frames_taken, uint32_t frame_count);

// The key's state: the one in the map, else Ready from a finished folder on disk (which the map
// then keeps), else nothing, and the caller decides whether to render. Reads one meta.json and
// tests one frame under the lock.
std::optional<CardRender> load_card_frames(std::string_view key);

// Drops every Failed state, so those cards are rendered again when next asked for; Rendering and
// Ready states and the wanted map stay.
void forget_failed_card_renders();

// What the card cache keeps: 300 entries and 2 GiB. A 30 s animated card is 751 frames, and one
// of noise takes 5 GB alone; the newest card stays whatever its size.
inline constexpr std::size_t card_cache_limit_entries = 300;
inline constexpr uintmax_t card_cache_limit_bytes = uintmax_t{2} << 30;

// Removes the work folders of card_cache_dir whose writer is gone (is_dead_process_leftover), and
// leaves those of running renders alone. Of every other entry (finished folders, anything else)
// it keeps the newest, by last-write time, ties by path, while they are at most 300 and their
// bytes add up to at most `limit_bytes`; the newest stays whatever its size. Older ones are
// deleted with their contents. Failures are passed over.
void evict_card_cache(uintmax_t limit_bytes = card_cache_limit_bytes);

}  // namespace tav
