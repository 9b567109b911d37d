/*
 * Speaks a text for one item and stores the result as its voice-over. The checks run from cheap to
 * costly: index, voice choice, media folder, then the speech itself. The item changes only once a
 * clip exists, and the clip's file joins the session's pending files last.
 */
#include "mcp/tools/item_voice_over.h"

#include <filesystem>
#include <utility>

#include <fmt/core.h>

#include "ai/narration.h"
#include "mcp/tools/model_choice.h"
#include "mcp/tools/session_media.h"
#include "model/voice_over.h"

namespace tav {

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
    // Named after the id, not the index, so the clip still belongs to its item when items are
    // reordered.
    std::expected<PendingClip, std::string> clip =
        speak_pending_narration(model, voice, text, *folder / fmt::format("narration-{}", item.id));
    if (!clip) return std::unexpected(agent_model_error(clip.error(), model));

    set_voice_over(item, session.project.voice_pacing,
                   Narration{.text = std::string(text),
                             .model = std::string(model),
                             .voice = std::string(voice),
                             .audio = clip->path.string(),
                             .secs = clip->secs});
    // Moves only the file out of the clip, so secs can still be read for the answer.
    session.call_files.pending.push_back(std::move(clip->file));
    return clip->secs;
}

}  // namespace tav
