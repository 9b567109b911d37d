#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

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
// music_model_wrote_nothing after a run that exits 0 without a WAV.
std::expected<std::filesystem::path, std::string> make_music_track(
    std::string_view model, std::string_view mood, std::string_view prompt, float secs,
    const std::filesystem::path& out);

}  // namespace tav
