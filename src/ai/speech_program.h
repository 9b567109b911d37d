#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

inline constexpr std::string_view speech_voice_not_installed =
    "That voice isn't installed yet. Open Voice & music to install it.";

// Speaks `text` with the speech program in the voice `voice` of `model` ("kokoro" or "kitten"):
// the text is rewritten into words against the voice's dictionary (speech_text), new compound
// words go to a words file in the private temporary folder that is removed after the run, and
// the program writes the clip: `out` with the extension "wav", exactly there (a caller that
// wants the old clip kept on failure passes a temporary name). A voice id that names no speaker
// (ASCII case ignored) speaks as the first one. The program runs at most
// ai_time_limits().speech_program; then its process group is killed and reaped. Gives the clip's
// path, or the sentence saying why there is none (speech_voice_not_installed without the
// program).
std::expected<std::filesystem::path, std::string> speak_with_speech_program(
    std::string_view model, std::string_view voice, std::string_view text,
    const std::filesystem::path& out);

// "The speech program couldn't start: {reason}".
std::string speech_start_error(std::string_view reason);

// "The voice was downloaded but doesn't run: {message}", for an installed voice whose test
// narration fails.
std::string voice_probe_error(std::string_view message);

}  // namespace tav
