#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "mcp/mcp_session.h"

namespace tav {

// The media folder of the session's project, made when missing. A session without a path is
// first saved to a file of its own (save_session_project), so its clips and tracks go beside that
// file and never into the data folder's shared "media" folder, where one session's
// narration-1.wav would replace another's (item ids start at 1 in every project). Fails with the
// save's message.
std::expected<std::filesystem::path, std::string> session_media_folder(McpSession& session);

// Where a music track of `mood` goes in `folder`: "music-{mood}-{pid}", the mood lower-cased with
// every byte outside [a-z0-9_-] written "-" and "upbeat" standing for an empty one, so agent text
// can't leave the folder. The same mood in one process names the same file; make_music_track
// adds ".wav".
std::filesystem::path music_track_path(const std::filesystem::path& folder, std::string_view mood);

// The voice an agent gets when it names none: the first that model_voices lists for the model,
// or the empty text when it lists none.
std::string first_model_voice(std::string_view model);

}  // namespace tav
