#include "ai/narration.h"

#include <fmt/core.h>

#include "ai/computer_voice.h"
#include "ai/model_voice.h"
#include "ai/speech_program.h"
#include "ai/speech_voices.h"
#include "base/try.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// Writes the narration into `file` by the route the model id picks.
std::expected<void, std::string> speak_by_route(std::string_view model, std::string_view voice,
                                                std::string_view text, const fs::path& file) {
    if (model == "system") return speak_with_computer_voice(text, file);
    if (has_speech_program(model)) {
        auto spoken = speak_with_speech_program(model, voice, text, file);
        if (!spoken) return std::unexpected(std::move(spoken.error()));
        return {};
    }
    return speak_with_model(model, voice, text, file);
}

}  // namespace

std::expected<PendingClip, std::string> speak_pending_narration(std::string_view model,
                                                                std::string_view voice,
                                                                std::string_view text,
                                                                const fs::path& out) {
    if (trim(text).empty()) return std::unexpected("There are no words to speak.");
    if (const std::size_t chars = char_count(text); chars > narration_char_limit) {
        return std::unexpected(fmt::format(
            "The narration is too long to speak ({} characters; at most {}). Split it over "
            "several items.",
            chars, narration_char_limit));
    }
    return write_pending_clip(narration_clip_path(out), [&](const fs::path& file) {
        return speak_by_route(model, voice, text, file);
    });
}

std::expected<NarrationClip, std::string> speak_narration(std::string_view model,
                                                          std::string_view voice,
                                                          std::string_view text,
                                                          const fs::path& out) {
    return commit_clip(TAV_TRY(speak_pending_narration(model, voice, text, out)));
}

}  // namespace tav
