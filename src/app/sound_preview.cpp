#include "app/sound_preview.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "app/job_start.h"
#include "app/job_workers.h"
#include "platform/child_process.h"
#include "sound/soundtrack_mix.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

// A player that ignores SIGTERM must not hold the editor's frame for long.
constexpr auto stop_grace = 2000ms;
// While a player runs, a frame now and then notices its end without any input.
constexpr double reap_repaint_secs = 0.5;

void start_player(EditorApp& app, float t, const std::filesystem::path& wav) {
    auto player = ChildProcess::start({.args = sound_preview_args(t, wav),
                                       .input = ChildInput::none,
                                       .output = ChildStdout::discarded,
                                       .errors = ChildErrors::merged});
    if (player) app.sound_preview = std::move(*player);
}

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

void play_sound_preview(EditorApp& app, const GuiCtx& ctx, float t) {
    stop_sound_preview(app);
    if (!app.ffplay_found) return;
    const SoundtrackLookup soundtrack = look_up_soundtrack(app.project);
    switch (soundtrack.state) {
        case SoundtrackState::silent:
            return;
        case SoundtrackState::mixed:
            start_player(app, t, soundtrack.mix);
            return;
        case SoundtrackState::unmixed:
            // A job under way is left to finish: soundtrack_mixed sees whether it made this mix.
            // Without a thread to be had the preview is absent.
            if (task_listed(app, soundtrack_job_key) ||
                start_job(app, ctx, Task{"Mixing the soundtrack…", std::string(soundtrack_job_key)},
                          [project = app.project](JobReply reply) mutable {
                              soundtrack_mix_worker(std::move(project), std::move(reply));
                          }))
                app.sound_wanted_from = t;
            return;
    }
}

bool sound_preparing(const EditorApp& app) {
    return app.sound_wanted_from.has_value();
}

void soundtrack_mixed(EditorApp& app, const GuiCtx& ctx,
                      const std::optional<std::filesystem::path>& mix) {
    const std::optional<float> from = std::exchange(app.sound_wanted_from, std::nullopt);
    if (!from || !mix) return;
    // The project may have changed while it mixed (an edit between two listens).
    const SoundtrackLookup now = look_up_soundtrack(app.project);
    switch (now.state) {
        case SoundtrackState::silent:
            return;
        case SoundtrackState::mixed:
            start_player(app, *from, now.mix);
            return;
        case SoundtrackState::unmixed:
            // Another soundtrack is mixed anew. The same one no longer current (an input written
            // again during the mix) plays as it was made rather than be mixed again and again.
            if (now.mix != *mix) {
                play_sound_preview(app, ctx, *from);
            } else {
                start_player(app, *from, *mix);
            }
            return;
    }
}

void stop_sound_preview(EditorApp& app) {
    app.sound_wanted_from.reset();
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
