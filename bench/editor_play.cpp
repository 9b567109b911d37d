// Play pressed in the editor on a project whose soundtrack isn't mixed yet. The real window opens
// the sample project (its voice-over, sound effects, card and vector picture), with the Tall shape
// chosen for the player so that the first playing frame refits a copy, and with an empty mix
// cache; it runs the editor's whole frame (update with its panels) and settles for a second and
// until the card's render, which the editor starts in the background, is in. Then Space is
// pressed through the window's own key events: the soundtrack is mixed on a worker while the
// player shows "Preparing…", and the clock starts with the sound. Timed from the press until the
// clock has played 3 s: each frame's interval, from one frame's start to the next one's, with
// nothing waited for between (the script keeps frames coming). Then Escape and Space again: the
// unchanged soundtrack comes from the cache, and the frames until the clock moves are counted.
// ffplay plays to SDL's dummy audio driver. The steps Play prepares are also timed alone: the
// mix into an empty cache, the cache look-up of the mixed soundtrack, and the refit. The last
// line is the longest frame interval of the first Play. Without a display it runs itself again
// under Xvfb (tools/with-display).
#include <stdlib.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "app/editor_app.h"
#include "app/sound_preview.h"
#include "app/update.h"
#include "cards/browser_session.h"
#include "model/reframe.h"
#include "panels/editor_drawing.h"
#include "panels/window_runner.h"
#include "platform/process.h"
#include "render/element_size.h"
#include "sound/mix_cache.h"
#include "sound/soundtrack_mix.h"

#include "bench_run.h"
#include "editor_bench.h"
#include "sample_export.h"

namespace editor_play_bench {
namespace {

using namespace tav;
using bench::Clock;
namespace fs = std::filesystem;

constexpr double settle_secs = 1.0;
constexpr double settle_give_up_secs = 120.0;
// Play time timed after the clock starts.
constexpr float played_secs = 3.0f;
// Wall time after which a run that never played that far gives up.
constexpr double give_up_secs = 120.0;

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

enum class Stage { settling, first_play, closing, second_play, done };

struct PlayRun {
    double longest_ms = 0;       // the first Play's longest frame interval
    double preparing_ms = 0;     // from the press to the frame whose clock moved first
    int frames = 0;              // frames of the first Play timed
    int preparing_frames = 0;    // of them, frames drawn while the sound was prepared
    int second_wait_frames = 0;  // after the second press, frames before the clock moved
    double second_longest_ms = 0;
    double refit_ms = 0;  // the refit alone, in the window's fonts
};

// None, with the reason on standard error, when Play never got through.
std::optional<PlayRun> run_play(const Project& sample) {
    EditorApp app;
    app.project = sample;
    app.committed = sample;
    app.ffplay_found = true;
    app.preview_shape = Shape::Tall;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    PlayRun run;
    Stage stage = Stage::settling;
    std::optional<Clock::time_point> last_frame;
    Clock::time_point pressed;
    bool clock_moved = false;
    int second_pressed_at = -1;
    int number = 0;  // the frame being drawn
    int press_frame = -1;
    const Clock::time_point opened = Clock::now();

    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        const Clock::time_point now = Clock::now();
        const double interval = last_frame ? ms_between(*last_frame, now) : 0.0;
        last_frame = now;
        if (stage == Stage::first_play && number > press_frame) {
            run.longest_ms = std::max(run.longest_ms, interval);
            ++run.frames;
        }
        if (stage == Stage::second_play && number > second_pressed_at)
            run.second_longest_ms = std::max(run.second_longest_ms, interval);

        update(app, ctx, drawing);

        const double wall = bench::seconds_since(opened);
        if (stage == Stage::first_play && number >= press_frame) {
            if (sound_preparing(app)) ++run.preparing_frames;
            if (!clock_moved && app.play_time > 0.0f) {
                clock_moved = true;
                run.preparing_ms = ms_between(pressed, Clock::now());
            }
            if (app.play_time >= played_secs) stage = Stage::closing;
        }
        if (stage == Stage::second_play && number >= second_pressed_at) {
            if (app.play_time > 0.0f) {
                stage = Stage::done;
                const auto started = Clock::now();
                (void)reframe_project(app.project, Shape::Tall, item_measure(ctx.gui.fonts));
                run.refit_ms = ms_between(started, Clock::now());
            } else {
                ++run.second_wait_frames;
            }
        }
        if (stage == Stage::done || wall > give_up_secs) ctx.close = true;
        ++number;
    };
    hooks.script = [&](int frame, WindowEvents& events) {
        if (stage == Stage::settling && bench::seconds_since(opened) >= settle_secs &&
            (bench::cards_in(app) || bench::seconds_since(opened) >= settle_give_up_secs)) {
            events.key(GLFW_KEY_SPACE, GLFW_PRESS, 0);
            events.key(GLFW_KEY_SPACE, GLFW_RELEASE, 0);
            stage = Stage::first_play;
            press_frame = frame;
            pressed = Clock::now();
        } else if (stage == Stage::closing) {
            events.key(GLFW_KEY_ESCAPE, GLFW_PRESS, 0);
            events.key(GLFW_KEY_ESCAPE, GLFW_RELEASE, 0);
            stage = Stage::second_play;
        } else if (stage == Stage::second_play && second_pressed_at < 0 && !app.playing) {
            events.key(GLFW_KEY_SPACE, GLFW_PRESS, 0);
            events.key(GLFW_KEY_SPACE, GLFW_RELEASE, 0);
            second_pressed_at = frame;
        }
    };
    // The editor's textures belong to the window's store.
    hooks.exit = [&app] { app.textures = {}; };
    if (run_window({}, hooks) != 0) return std::nullopt;
    if (stage != Stage::done) {
        fmt::print(stderr, "Play didn't get through (the clock stood at {:.2f} s).\n",
                   app.play_time);
        return std::nullopt;
    }
    return run;
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return bench::run_with_display(argv);
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> read = bench::read_sample_for_export(dir);
    if (!read) return 1;
    if (!find_program("ffplay") || !find_program("ffmpeg")) {
        fmt::print(stderr, "ffmpeg and ffplay are needed.\n");
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::optional<PlayRun> run = run_play(*read);
    if (!run) return 1;

    // The soundtrack Play mixed, from the cache and then mixed anew.
    const auto looked = Clock::now();
    const SoundtrackLookup cached = look_up_soundtrack(*read);
    const double lookup_ms = ms_between(looked, Clock::now());
    std::error_code ignored;
    fs::remove_all(mix_cache_dir(), ignored);
    const auto mixing = Clock::now();
    const bool mixed = mix_soundtrack(*read).has_value();
    const double mix_ms = ms_between(mixing, Clock::now());
    close_card_engine();
    fs::remove_all(dir, ignored);

    fmt::print(
        "steps alone: soundtrack mix {:.0f} ms{} (on a worker), cache look-up {:.2f} ms "
        "({}), refit to Tall {:.2f} ms\n",
        mix_ms, mixed ? "" : " (failed)", lookup_ms,
        cached.state == SoundtrackState::mixed ? "found" : "not found", run->refit_ms);
    fmt::print(
        "first Play: clock started {:.0f} ms after the press; {} of {} frames timed showed "
        "\"Preparing…\"\n",
        run->preparing_ms, run->preparing_frames, run->frames);
    fmt::print("second Play: the clock moved after {} frames; longest frame {:.1f} ms\n",
               run->second_wait_frames, run->second_longest_ms);
    fmt::print("editor_play: {:.1f} ms longest frame (goal: at most 100)\n", run->longest_ms);
    return 0;
}

}  // namespace editor_play_bench
