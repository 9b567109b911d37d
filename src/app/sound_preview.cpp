#include "app/sound_preview.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "platform/child_process.h"
#include "sound/soundtrack_mix.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

// A player that ignores SIGTERM must not hold the editor's frame for long.
constexpr auto stop_grace = 2000ms;
// While a player runs, a frame now and then notices its end without any input.
constexpr double reap_repaint_secs = 0.5;

}  // namespace

std::vector<std::string> sound_preview_args(float t, const std::filesystem::path& wav) {
    const float from = std::fmax(t, 0.0f);  // NaN gives 0
    return {"ffplay",
            "-nodisp",
            "-autoexit",
            "-loglevel",
            "quiet",
            "-ss",
            fmt::format("{:.2f}", from),
            wav.string()};
}

void play_sound_preview(EditorApp& app, float t) {
    stop_sound_preview(app);
    if (!app.ffplay_found) return;
    // Mixed here on the window's thread: an unchanged soundtrack comes from the mix cache.
    const std::optional<std::filesystem::path> wav = mix_soundtrack(app.project);
    if (!wav) return;
    auto player = ChildProcess::start({.args = sound_preview_args(t, *wav),
                                       .input = ChildInput::none,
                                       .output = ChildStdout::discarded,
                                       .errors = ChildErrors::merged});
    if (player) app.sound_preview = std::move(*player);
}

void stop_sound_preview(EditorApp& app) {
    std::optional<ChildProcess> player = std::exchange(app.sound_preview, std::nullopt);
    // It may have ended by itself already; either way it is reaped.
    if (player) (void)player->terminate(stop_grace);
}

void reap_sound_preview(EditorApp& app, GuiCtx& ctx) {
    if (!app.sound_preview) return;
    const auto ended = app.sound_preview->wait_until({.at = ChildClock::now()});
    if (ended && *ended) {
        app.sound_preview.reset();
    } else {
        repaint_after(ctx, reap_repaint_secs);
    }
}

}  // namespace tav
