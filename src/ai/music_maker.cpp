#include "ai/music_maker.h"

#include <cmath>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "ai/ai_helper_run.h"
#include "ai/ai_paths.h"
#include "ai/clip_length.h"
#include "ai/composer.h"
#include "ai/model_voice.h"
#include "ai/path_argument.h"
#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/unicode.h"
#include "sound/wav_file.h"

namespace tav {
namespace fs = std::filesystem;
namespace {

std::unexpected<std::string> music_not_saved(int error) {
    return std::unexpected("Couldn't save the music: " + errno_text(error));
}

std::expected<PendingFile, std::string> make_with_model(std::string_view model,
                                                        std::string_view mood,
                                                        std::string_view prompt, float secs,
                                                        const fs::path& wav) {
    std::error_code error;
    if (!fs::exists(venv_python(), error)) {
        return std::unexpected(std::string(music_model_not_installed));
    }
    std::expected<PendingFile, int> pending =
        PendingFile::begin(wav, 0666, LinkTarget::follow, TempName::same_extension);
    if (!pending) return music_not_saved(pending.error());

    const std::string words = trim(prompt).empty()
                                  ? fmt::format("{} instrumental background music", mood)
                                  : std::string(prompt);
    // A length that is not a number is clamped as the composer's; any other goes rounded, not
    // clamped.
    const float length = std::isfinite(secs) ? secs : composer_length(secs);
    // Nothing the user typed may start an argument with "-", which argparse takes for an option:
    // the prompt comes joined to its option, and paths go as their own bytes (argparse hands them
    // to open()), absolute or from "./".
    const auto run = run_ai_helper({"music", std::string(model), "--prompt=" + words, "--seconds",
                                    fmt::format("{:.0f}", length), "--repo",
                                    path_argument(ai_dir() / "heartlib"), "--out",
                                    path_argument(pending->temp_path())});
    if (!run) return std::unexpected(std::move(run.error()));
    if (run->exit_code != 0) {
        return std::unexpected("The music model failed: " + model_error_line(run->errors));
    }
    const std::optional<float> audio = clip_length(pending->temp_path());
    if (!audio || *audio <= 0.0f) return std::unexpected(std::string(music_model_wrote_nothing));
    return std::move(*pending);
}

}  // namespace

fs::path music_track_file(const fs::path& out) {
    return fs::path(out).replace_extension("wav");
}

std::expected<PendingFile, std::string> make_pending_music_track(std::string_view model,
                                                                 std::string_view mood,
                                                                 std::string_view prompt,
                                                                 float secs, const fs::path& out) {
    const fs::path wav = music_track_file(out);
    if (model != "composer") return make_with_model(model, mood, prompt, secs, wav);
    return pending_pcm_wav(wav, compose_music(music_mood(mood), secs));
}

std::expected<fs::path, std::string> make_music_track(std::string_view model, std::string_view mood,
                                                      std::string_view prompt, float secs,
                                                      const fs::path& out) {
    PendingFile track = TAV_TRY(make_pending_music_track(model, mood, prompt, secs, out));
    // Only the folder's sync can fail once the file is renamed, and then the music is in place.
    if (const std::expected<void, int> committed = track.commit();
        !committed && !track.committed()) {
        return music_not_saved(committed.error());
    }
    return music_track_file(out);
}

}  // namespace tav
