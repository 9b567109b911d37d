#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

inline constexpr std::string_view model_not_installed =
    "That voice model isn't installed yet. Open Voice & music to install it.";

// The last line of the script's error output (invalid UTF-8 replaced) without its line break, or
// "unknown error" when there is no output at all.
std::string model_error_line(std::string_view errors);

// Speaks `text` with a voice model of the private Python environment into the WAV file `clip`:
// the text, untrimmed, goes to a text file beside the clip (the clip's name with "txt"), and the
// model-runner script runs "tts MODEL --voice VOICE --text-file TEXT --out CLIP". The text file
// is removed after the run, whatever its outcome. Fails with model_not_installed when the
// environment has no Python, with the system's words when the text file can't be written, with
// run_ai_helper's message unchanged, and with "The voice model failed: {}" and the last line of
// the script's error output ("unknown error" when there is none) when it exits with an error.
std::expected<void, std::string> speak_with_model(std::string_view model, std::string_view voice,
                                                  std::string_view text,
                                                  const std::filesystem::path& clip);

}  // namespace tav
