/*
 * Speaks a text for one item, stores the clip as the item's narration and, when the project waits
 * for voices, lengthens the item's pause to fit. The index and the voice choice are checked before
 * anything is spoken, and the item is changed only once the clip exists, so a failure leaves its
 * old narration in place.
 */
#include "mcp/item_voice_over.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fmt/core.h>

#include "ai/narration.h"
#include "mcp/model_choice.h"
#include "mcp/session_media.h"

namespace tav {

namespace {

// How much longer than its clip a waiting item's drawing and pause last.
constexpr float clip_tail_secs = 0.3f;

}  // namespace

std::expected<float, std::string> make_item_voice_over(McpSession& session, std::size_t index,
                                                       std::string_view text,
                                                       std::string_view model,
                                                       std::string_view voice) {
    if (index >= session.project.elements.size())
        return std::unexpected(fmt::format("No item at index {}.", index));
    if (auto chosen = check_voice_choice(model, voice); !chosen)
        return std::unexpected(std::move(chosen.error()));
    auto folder = session_media_folder(session);
    if (!folder) return std::unexpected(std::move(folder.error()));
    Element& item = session.project.elements[index];
    // Named by the item's id, not its index, so the name still fits after items are reordered.
    const auto clip =
        speak_narration(model, voice, text, *folder / fmt::format("narration-{}", item.id));
    if (!clip) return std::unexpected(clip.error());

    // Read before the narration is replaced below, so a new recording keeps the timing offset of
    // the old one.
    const float offset = item.narration ? item.narration->offset : 0.0f;
    item.narration = Narration{.text = std::string(text),
                               .model = std::string(model),
                               .voice = std::string(voice),
                               .audio = clip->path.string(),
                               .secs = clip->secs,
                               .offset = offset};
    // A 4.0 s clip needs 4.3 s. With 1.0 s of drawing and 2.0 s of pause the item has 3.0 s, so
    // the pause becomes 3.3 s. With 4.2 s of drawing and no pause, only 0.1 s is lacking, but the
    // pause becomes 0.3 s, the least set here. A pause that is already long enough is never
    // shortened.
    if (session.project.voice_pacing == VoicePacing::Wait &&
        clip->secs + clip_tail_secs > item.draw_secs + item.pause_secs) {
        item.pause_secs = std::max(clip->secs + clip_tail_secs - item.draw_secs, clip_tail_secs);
    }
    return clip->secs;
}

}  // namespace tav
