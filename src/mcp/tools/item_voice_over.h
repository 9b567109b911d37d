#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "mcp/tools/mcp_session.h"

namespace tav {

// Gives item `index` of the session's project a voice-over spoken by `model` in `voice` (empty:
// the model's own choice), and answers the clip's length in seconds. The clip is
// "narration-{item id}.wav" in session_media_folder, so a session without a path is saved first;
// it waits under its temporary name among the call's pending files until the session's next save
// puts it in place (a call that fails before that leaves the old clip). The item's narration
// becomes the text, model, voice, clip and length, keeping the offset it had (0 without one). With
// Wait pacing an item whose drawing and pause would end less than 0.3 s after its clip gets a
// longer pause. Never saves otherwise.
//
// Fails, with the item as it was, with "No item at index {index}.", check_voice_choice's sentence
// (before anything is written or run), session_media_folder's or speak_narration's (in an agent's
// words: agent_model_error).
std::expected<float, std::string> make_item_voice_over(McpSession& session, std::size_t index,
                                                       std::string_view text,
                                                       std::string_view model,
                                                       std::string_view voice);

}  // namespace tav
