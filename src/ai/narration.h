#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ai/narration_clip.h"

namespace tav {

// The most characters one narration may have: espeak-ng turns megabytes of text into gigabytes
// of audio.
inline constexpr std::size_t narration_char_limit = 20000;

// Speaks one voice-over into its clip, `out` with the extension "wav", and gives the clip's path
// and length. The model id picks the route: "system" is the computer voice (the voice id plays
// no part); a model the speech program serves ("kokoro", "kitten") goes to it; any other to the
// private environment's model runner. Each route writes a temporary file that replaces the clip
// only once measured (write_narration_clip), so a failure leaves the old clip as it was.
//
// Text that is blank after trimming gives "There are no words to speak."; text of more than
// narration_char_limit characters gives "The narration is too long to speak ({} characters; at
// most 20000). Split it over several items."; neither starts a program. Otherwise the route's
// message, unchanged. Blocks while the voice speaks.
std::expected<NarrationClip, std::string> speak_narration(std::string_view model,
                                                          std::string_view voice,
                                                          std::string_view text,
                                                          const std::filesystem::path& out);

// The same up to the clip's rename, which is left to the caller (commit_clip).
std::expected<PendingClip, std::string> speak_pending_narration(std::string_view model,
                                                                std::string_view voice,
                                                                std::string_view text,
                                                                const std::filesystem::path& out);

}  // namespace tav
