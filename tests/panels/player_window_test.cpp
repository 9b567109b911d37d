// The player's panels and the Export video window in the real window (run through
// tools/with-display), drawn directly: the playing frame that lays them out is tested apart.
#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "board/prepare_textures.h"
#include "model/reframe.h"
#include "model/timing.h"
#include "panels/editor_drawing.h"
#include "panels/export_window.h"
#include "panels/presentation_view.h"
#include "render/element_size.h"
#include "tests/panels/window_fixture.h"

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

// The Export video window for a Wide project with Wide and Tall ticked, MP4 at 1080p.
TEST(ExportWindow, WideAndTallTicked) {
    EditorApp app;
    app.project = starter_project();
    app.export_shape_list = {Shape::Tall, Shape::Wide};
    app.export_kind = OutputKind::Mp4;
    app.quality = 1080;
    app.ffmpeg_found = true;
    bool open = true;
    bool choose = false;
    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 10;
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) { export_window(app, ctx, open, choose); }, script);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(open);
    EXPECT_FALSE(choose);
    test::expect_window_matches_golden("export-window", run.pictures.at(8));
}

}  // namespace
}  // namespace tav
