/*
 * Tests the view that plays a project, without a real window: first the geometry of the playing
 * frame, then the prompt as recorded shapes, then the whole view as editor_drawing supplies it.
 * The later tests call that drawing through a headless UI. What it decides comes back through the
 * PlayState and EditorApp handed to it, so both must outlive the frames drawn with them.
 */
#include "panels/presentation_view.h"

#include <optional>

#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "panels/editor_drawing.h"
#include "render/board_viewport.h"
#include "render/element_size.h"
#include "tests/gfx/painted_texts.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

TEST(PresentationView, TheFrameIsTheLargestOfItsShapeTwelvePointsInsideAndCentred) {
    // The room inside is the rect less 12 points on each side, and the tighter dimension decides.
    // For Wide in 1360 × 766 that is 1336 × 742: the height rules and the width is 742 × 16 / 9 =
    // 1319.111. In 400 × 900 the width rules instead: 376 × 9 / 16 = 211.5. The last rect, 20
    // wide, would leave −4, and the expected size is zero rather than negative.
    const struct {
        const char* what;
        gfx::Rect rect;
        Shape shape;
        Vec2 size;
    } cases[] = {
        // 1360 × 820 less the bar: 766 high, 742 inside.
        {"wide in a wide window", {{0, 0}, {1360, 766}}, Shape::Wide, {1319.111f, 742.0f}},
        {"tall in a wide window", {{0, 0}, {1360, 766}}, Shape::Tall, {417.375f, 742.0f}},
        {"square in a wide window", {{0, 0}, {1360, 766}}, Shape::Square, {742.0f, 742.0f}},
        {"wide in a tall window", {{0, 0}, {400, 900}}, Shape::Wide, {376.0f, 211.5f}},
        {"tall in a tall window", {{0, 0}, {400, 900}}, Shape::Tall, {376.0f, 668.444f}},
        {"a window at an offset", {{50, 40}, {450, 440}}, Shape::Square, {376.0f, 376.0f}},
        {"nothing fits", {{0, 0}, {20, 30}}, Shape::Wide, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const gfx::Rect frame = presentation_frame(c.rect, c.shape);
        EXPECT_NEAR(frame.width(), c.size.x, 1e-3f) << c.what;
        EXPECT_NEAR(frame.height(), c.size.y, 1e-3f) << c.what;
        // Comparing centres covers the offset rect too, and holds even the empty frame to the
        // middle of its rect.
        const Vec2 centre = rect_centre(frame) - rect_centre(c.rect);
        EXPECT_NEAR(centre.x, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(centre.y, 0.0f, 1e-3f) << c.what;
    }
}

TEST(PresentationView, ThePromptSitsAtTheFramesBottomRightInGrey) {
    test::HeadlessUi ui;
    const gfx::Rect frame{{100, 50}, {900, 500}};
    // The painter's area reaches past the frame on all sides, so a prompt placed from the
    // painter's corner instead of the frame's would miss the expected position.
    gfx::Painter painter({{0, 0}, {1000, 600}}, 1.0f);
    paint_next_item_prompt(painter, ui.fonts, frame);
    const auto texts = gfx::shapes_of<gfx::TextShape>(painter);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(gfx::test::painted_texts(painter)[0],
              U"Click or press the right arrow for the next item");
    EXPECT_EQ(texts[0].tint, gfx::premultiplied(120, 120, 130, 200));
    // The text's position is its top left, so adding the laid-out size gives the corner that has
    // to stay put however long the words are: (886, 488) here.
    const Vec2 corner = texts[0].pos + texts[0].galley->size;
    EXPECT_FLOAT_EQ(corner.x, 900.0f - 14.0f);
    EXPECT_FLOAT_EQ(corner.y, 500.0f - 12.0f);
}

TEST(PresentationView, AClickOnTheFrameResumesOnlyWhileAwaitingTheNextItem) {
    // The same two clicks run in both states, so the false round shows that a click on the frame
    // does nothing by itself.
    for (const bool awaiting : {true, false}) {
        test::HeadlessUi ui({1360, 820});
        ui.covering_window = false;
        EditingPanelsState panels;
        const FrameDrawing drawing = editor_drawing(panels);
        EditorApp app;
        // This area is 766 high and the frame 742, which leaves 12 points above it; the first
        // click, 6 points down, lands in the middle of that strip.
        const gfx::Rect rect = playing_layout({1360, 820}).presentation;
        PlayState state{
            .running = false, .time = 4.25f, .total = 9.0f, .awaiting_advance = awaiting};
        const auto draw = [&] { drawing.presentation(app, ui.ctx, rect, state); };
        // Beside the frame (a wide frame leaves no room at its sides, so above it) nothing happens.
        ui.click({rect_centre(rect).x, rect.min.y + 6.0f}, draw);
        EXPECT_FALSE(state.running);
        ui.click(rect_centre(rect), draw);
        EXPECT_EQ(state.running, awaiting);
        // Resuming asks for sound from the moment where play halted, and the click itself leaves
        // the time alone.
        EXPECT_EQ(state.sound_request, awaiting ? std::optional<float>(4.25f) : std::nullopt);
        EXPECT_EQ(state.time, 4.25f);
    }
}

// Play plans the camera once and keeps the plan from frame to frame, until the project it shows
// changes: then the next frame's plan is the changed project's.
TEST(PresentationView, KeepsItsCameraPlanUntilTheProjectChanges) {
    test::HeadlessUi ui({1360, 820});
    ui.covering_window = false;
    EditingPanelsState panels;
    const FrameDrawing drawing = editor_drawing(panels);
    EditorApp app;
    app.project = starter_project();
    const gfx::Rect rect = playing_layout({1360, 820}).presentation;
    PlayState state{.running = true, .time = 2.0f, .total = 9.0f};
    const auto draw = [&] { drawing.presentation(app, ui.ctx, rect, state); };
    const auto expect_planned_from = [&](const Project& project) {
        ASSERT_TRUE(app.player_plan.has_value());
        // A plan made afresh from the same project and the same text measure is the reference for
        // the kept one.
        const CameraPlan fresh = plan_camera(project, item_measure(ui.ctx.gui.fonts));
        EXPECT_EQ(app.player_plan->plan.sizes, fresh.sizes);
        EXPECT_EQ(app.player_plan->plan.views, fresh.views);
    };

    ui.frame(draw);
    expect_planned_from(app.project);
    // The address tells a kept plan from a remade one: planning the unchanged project again would
    // give equal values, so comparing those would prove nothing.
    const Camera* planned = app.player_plan->plan.views.data();
    state.time = 2.5f;
    ui.frame(draw);
    EXPECT_EQ(app.player_plan->plan.views.data(), planned);

    // The text is edited in place and nothing else is told, so the view has to notice the change
    // from the project itself.
    auto& text = std::get<Text>(app.project.elements.front().kind);
    text.text += " and a good deal more of it";
    ui.frame(draw);
    expect_planned_from(app.project);
}

}  // namespace
}  // namespace tav
