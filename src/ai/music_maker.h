#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace tav {

inline constexpr std::string_view music_model_not_installed =
    "That music model isn't installed yet. Open Voice & music to install it.";
inline constexpr std::string_view music_model_wrote_nothing =
    "The music model failed: no audio was written.";

// Makes a background-music file: the output path with the extension "wav" (a ".mp3" name is
// written as ".wav"), or why not. The model "composer" makes the mood's music itself
// (compose_music); any other model runs the model-runner script's "music" command, with
// "{mood} instrumental background music" for a blank prompt and the seconds rounded. The
// script writes to a temporary file beside the output, which replaces it only when it holds a
// readable WAV; so a failed or stopped run keeps the old file. Errors: music_model_not_installed
// without the private environment, run_ai_helper's message unchanged, "The music model failed: "
// with the last line of the script's error output ("unknown error" when there is none), or
// music_model_wrote_nothing after a run that exits 0 without a WAV; a file that can't be
// made or renamed gives "Couldn't save the music: " and the system's words.
std::expected<std::filesystem::path, std::string> make_music_track(
    std::string_view model, std::string_view mood, std::string_view prompt, float secs,
    const std::filesystem::path& out);

// The same track, whole and readable under its temporary name, for the caller to commit over
// music_track_file(out) (or to drop, which removes it); the same failures but the rename's.
std::expected<PendingFile, std::string> make_pending_music_track(std::string_view model,
                                                                 std::string_view mood,
                                                                 std::string_view prompt,
                                                                 float secs,
                                                                 const std::filesystem::path& out);

// Where the track for `out` goes: `out` with the extension "wav".
std::filesystem::path music_track_file(const std::filesystem::path& out);

}  // namespace tav
