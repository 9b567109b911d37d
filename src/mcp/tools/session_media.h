#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The media folder of the session's project, made when missing. A session without a path is
// first saved to a file of its own (save_session_project), so its clips and tracks go beside that
// file and never into the data folder's shared "media" folder, where one session's
// narration-1.wav would replace another's (item ids start at 1 in every project). A folder made
// here is the call's (CallFiles), so a call that fails takes it away again when it is empty.
// Fails with the save's message.
std::expected<std::filesystem::path, std::string> session_media_folder(McpSession& session);

// Where a music track of `mood` goes in `folder`: "music-{mood}-{pid}", the mood lower-cased with
// every byte outside [a-z0-9_-] written "-" and "upbeat" standing for an empty one, so agent text
// can't leave the folder. The same mood in one process names the same file; make_music_track
// adds ".wav".
std::filesystem::path music_track_path(const std::filesystem::path& folder, std::string_view mood);

// The length of a music bed when none is asked for: the video's, at least 10 s.
float music_bed_secs(const Project& project);

// Makes a `model` track of `mood` into the session's media folder (music_track_path; the mood
// itself goes to the model unchanged) and sets it as the project's music with the composer's
// tempo, none for an AI model, moving items onto the beat when beat sync is on. The track waits
// under its temporary name among the call's pending files, which the session's next save puts in
// place. Gives that tempo; a failure's sentence (in an agent's words: agent_model_error) leaves
// the project's music as it was.
std::expected<std::optional<float>, std::string> set_session_music(McpSession& session,
                                                                   std::string_view model,
                                                                   std::string_view mood,
                                                                   std::string_view prompt,
                                                                   float secs);

// The voice an agent gets when it names none: the first that model_voices lists for the model,
// or the empty text when it lists none.
std::string first_model_voice(std::string_view model);

}  // namespace tav
