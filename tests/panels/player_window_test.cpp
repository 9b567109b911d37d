// The player's panels and the Export video window in the real window (run through
// tools/with-display), drawn directly: the playing frame that lays them out is tested apart.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/sound_preview.h"
#include "app/starter_project.h"
#include "app/update.h"
#include "board/prepare_textures.h"
#include "model/reframe.h"
#include "model/timing.h"
#include "panels/editor_drawing.h"
#include "panels/presentation_view.h"
#include "render/element_size.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/slow_ffmpeg.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// The starter project played in Tall, as its refitted copy, paused at 3.5 s; from frame 22 halted
// before the next item, so its prompt shows.
TEST(PlayerWindow, TallStarterPausedAtThreeAndAHalfSeconds) {
    EditorApp app;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    PlayState state;
    const Vec2 size{1360, 820};
    const PlayingLayout layout = playing_layout(size);
    test::WindowScript script;
    script.captures = {20, 28};
    script.last_frame = 30;
    int frame = 0;
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) {
            if (frame++ == 0) {
                app.project = starter_project();
                app.preview_shape = Shape::Tall;
                app.shape_preview_project =
                    reframe_project(app.project, Shape::Tall, item_measure(ctx.gui.fonts));
                state.total = compute_total_secs(app.project);
            }
            state.time = 3.5f;
            state.awaiting_advance = frame > 22;
            prepare_item_textures(app.textures, ctx.gui, *app.shape_preview_project);
            drawing.player_bar(app, ctx, layout.bar, state);
            drawing.presentation(app, ctx, layout.presentation, state);
        },
        script, [&app] { app.textures = {}; });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_FALSE(state.running);
    EXPECT_FALSE(state.sound_request);
    test::expect_window_matches_golden("player-tall", run.pictures.at(20));

    // The prompt shows only while awaiting, left of and above the frame's bottom-right corner.
    const gfx::Rect frame_rect = presentation_frame(layout.presentation, Shape::Tall);
    const gfx::Rect prompt{frame_rect.max - Vec2{300, 30}, frame_rect.max - Vec2{14, 12}};
    EXPECT_GT(test::differing_pixels(run.pictures.at(20), run.pictures.at(28), prompt), 100u);
    const gfx::Rect rest{layout.presentation.min, {layout.presentation.max.x, prompt.min.y}};
    EXPECT_EQ(test::differing_pixels(run.pictures.at(20), run.pictures.at(28), rest), 0u);
}

// Space on the starter project with its sound effects on, not mixed yet, and ffmpeg 2 s slow: the
// window keeps drawing the player, "Preparing…" in the time's place, until the sound starts, and
// the clock starts with it. The picture of frame 20 is kept in the test folder as
// player-preparing.png.
TEST(PlayerWindow, KeepsDrawingWhileTheSoundIsPrepared) {
    using Clock = std::chrono::steady_clock;
    const test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const test::ScopedEnv cache{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    const test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    const test::SlowFfmpeg slow(2.0);
    EditorApp app;
    app.project = starter_project();
    app.project.sfx = true;
    app.committed = app.project;
    app.ffplay_found = true;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    constexpr int press = 5;
    constexpr int kept = 20;
    test::WindowScript script;
    script.events = {{press, [](WindowEvents& events) {
                          events.key(GLFW_KEY_SPACE, GLFW_PRESS, 0);
                          events.key(GLFW_KEY_SPACE, GLFW_RELEASE, 0);
                      }}};
    script.captures = {kept};
    script.last_frame = 100000;
    int frame = 0;
    int preparing_frames = 0;
    bool preparing_when_kept = false;
    double longest_ms = 0;
    std::optional<Clock::time_point> last;
    const Clock::time_point opened = Clock::now();
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) {
            const Clock::time_point now = Clock::now();
            if (frame > press && last)
                longest_ms = std::max(
                    longest_ms, std::chrono::duration<double, std::milli>(now - *last).count());
            last = now;
            update(app, ctx, drawing);
            if (sound_preparing(app)) ++preparing_frames;
            if (frame == kept) preparing_when_kept = sound_preparing(app);
            if (app.play_time >= 0.3f || now - opened > std::chrono::seconds(60)) ctx.close = true;
            ++frame;
        },
        script,
        [&app] {
            stop_sound_preview(app);
            app.textures = {};
        });
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_GE(app.play_time, 0.3f);
    // Frames went on while ffmpeg slept: none waited for it.
    EXPECT_LT(longest_ms, 1000.0);
    EXPECT_GT(preparing_frames, 10);
    EXPECT_TRUE(preparing_when_kept);
    const WindowPicture& picture = run.pictures.at(kept);
    const auto folder = std::filesystem::path(TAV_TEST_TEMP);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(gfx::write_png(folder / "player-preparing.png", picture.width, picture.height,
                               picture.rgba));
}

// The Export video window for a Wide project with Wide and Tall ticked, MP4 at 1080p.
TEST(ExportWindow, WideAndTallTicked) {
    EditorApp app;
    app.project = starter_project();
    app.export_window.shapes = {Shape::Tall, Shape::Wide};
    app.export_window.kind = OutputKind::Mp4;
    app.export_window.quality = 1080;
    app.ffmpeg_found = true;
    bool open = true;
    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 10;
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) { test::window_drawing("Export video")(app, ctx, open); }, script);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(open);
    EXPECT_FALSE(app.export_window.choose);
    test::expect_window_matches_golden("export-window", run.pictures.at(8));
}

}  // namespace
}  // namespace tav
