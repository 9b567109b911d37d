/*
 * Drives the timeline panel through a headless ImGui and checks what it leaves in the editor
 * state: selection, drag, item order and view. Each test feeds frames of pointer position and
 * button, and the panel draws and reacts within them. Block positions are read from the strip's
 * ImGui window, so a frame has to run before any position is asked for. The last test skips the
 * panel and paints single blocks straight into a painter, then compares the recorded shapes with
 * exact coordinates.
 */
#include "panels/timeline_panel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editor_paint_context.h"
#include "app/starter_project.h"
#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "model/views.h"
#include "panels/panels_context.h"
#include "render/element_size.h"
#include "tests/gfx/painted_texts.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// Matches by substring because ImGui builds a child window's full name from its parent's name and
// an id. Null until the strip has been drawn once.
ImGuiWindow* strip_window() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(window->Name).find("timeline_strip") != std::string_view::npos)
            return window;
    return nullptr;
}

// Item ids in timeline order, so a reorder shows as a permutation of the starter's 1 to 5.
std::vector<uint64_t> ids(const Project& project) {
    std::vector<uint64_t> out;
    for (const Element& e : project.elements)
        out.push_back(e.id);
    return out;
}

// The timeline panel of an editor on the starter project, in a headless window as wide as the
// editor's bottom panel.
struct Timeline {
    test::HeadlessUi ui{{1340, 160}};
    EditorApp app;
    std::optional<PointerShape> pointer;  // asked for in the latest frame

    // With committed equal to project, the editor starts with no edit waiting to be recorded.
    Timeline() {
        app.project = starter_project();
        app.committed = app.project;
    }
    // The pointer shape is read inside the callback, right after the panel has drawn, so it is
    // this frame's request and not an earlier one's.
    void frame(Vec2 at, bool down) {
        ui.frame(at, down, [this] {
            timeline_panel(app, ui.ctx);
            pointer = panels_context().pointer;
        });
    }
    void frame() { frame(test::HeadlessPanels::away, false); }
    // The middle of block i as the strip lies now.
    Vec2 block_centre(std::size_t i) {
        // Counts whole block steps from the window's corner and ignores scrolling, so it holds
        // only while the strip is unscrolled. The index is not checked against the items: with
        // five items, 5 gives the slot after the last block.
        const ImGuiWindow* strip = strip_window();
        // ASSERT_NE cannot be used in a function that returns a value, so the null case is
        // reported here and returned from by hand.
        EXPECT_NE(strip, nullptr);
        if (strip == nullptr) return {};
        return Vec2{strip->Pos.x, strip->Pos.y} + timeline_block_size / 2.0f +
               Vec2{static_cast<float>(i) * (timeline_block_size.x + timeline_block_gap), 0.0f};
    }
    // ImGui measures a window's content as the frame ends, and sizes it by the next.
    float strip_content_width() {
        frame();
        return strip_window()->ContentSize.x;
    }
    std::string texts() {
        return ui.rendered_texts([this] { timeline_panel(app, ui.ctx); });
    }
};

TEST(TimelinePanel, AClickSelectsAndADoubleClickJumpsToTheItem) {
    Timeline t;
    t.frame();
    const Vec2 bulb = t.block_centre(1);
    // A click takes two frames, one with the button down and one with it up.
    t.frame(bulb, true);
    t.frame(bulb, false);
    EXPECT_EQ(t.app.selection, std::optional<std::size_t>(1));
    EXPECT_FALSE(t.app.view_fitted) << "a single click moves no view";

    const Vec2 slogan = t.block_centre(4);
    // The expected camera comes from the same fonts the panel draws with, so centre and zoom can
    // be compared exactly.
    const Camera view = element_view(t.app.project, 4, item_measure(t.ui.fonts));
    // Two clicks on one spot within a few frames make ImGui's double-click. The earlier click on
    // the bulb is too far away to pair with the first of them.
    t.frame(slogan, true);
    t.frame(slogan, false);
    t.frame(slogan, true);
    t.frame(slogan, false);
    EXPECT_EQ(t.app.selection, std::optional<std::size_t>(4));
    EXPECT_EQ(t.app.view_centre, view.center);
    EXPECT_EQ(t.app.view_zoom, view.zoom);
    EXPECT_TRUE(t.app.open_content_section);
    EXPECT_EQ(ids(t.app.project), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
}

TEST(TimelinePanel, ADragMovesItsBlockWhereThePointerLetsGoWithAGrabbingHand) {
    Timeline t;
    t.frame();
    const Vec2 rocket = t.block_centre(3);
    // Halfway between the centres of the first two blocks, which is the middle of the gap between
    // them.
    const Vec2 target = (t.block_centre(0) + t.block_centre(1)) / 2.0f;
    t.frame(rocket, false);
    t.frame(rocket, true);
    // A press alone is not yet a drag; the pointer has to move first.
    EXPECT_EQ(t.app.timeline_drag, std::nullopt);
    // Twenty even steps from the rocket to a point 80 below the target, reached exactly at k = 20.
    for (float k = 1; k <= 20; ++k)
        t.frame(rocket + (target + Vec2{0, 80} - rocket) * (k / 20.0f), true);
    EXPECT_EQ(t.app.timeline_drag, std::optional<std::size_t>(3));
    EXPECT_EQ(t.app.selection, std::optional<std::size_t>(3));
    EXPECT_EQ(t.pointer, PointerShape::closed_hand);
    EXPECT_EQ(ids(t.app.project), (std::vector<uint64_t>{1, 2, 3, 4, 5}))
        << "nothing moves before the drop";

    // Let go below the strip: only x counts.
    t.frame(target + Vec2{0, 80}, false);
    EXPECT_EQ(t.app.timeline_drag, std::nullopt);
    // Id 4 leaves index 3 and lands at index 1, pushing 2 and 3 back by one. The selection follows
    // the item to its new index.
    EXPECT_EQ(ids(t.app.project), (std::vector<uint64_t>{1, 4, 2, 3, 5}));
    EXPECT_EQ(t.app.selection, std::optional<std::size_t>(1));
    t.frame();
    EXPECT_EQ(t.pointer, std::nullopt);
    EXPECT_EQ(t.app.selection, std::optional<std::size_t>(1)) << "the drop is no click";
}

// The item gone meanwhile, or the panel not drawn for a frame (while the animation played): the
// drag ends where the block lost the pointer, and nothing moves.
TEST(TimelinePanel, ADragWhoseBlockLostThePointerEndsWithoutAMove) {
    for (const bool item_gone : {true, false}) {
        SCOPED_TRACE(item_gone ? "item gone" : "panel not drawn");
        Timeline t;
        t.frame();
        const Vec2 slogan = t.block_centre(4);
        t.frame(slogan, true);
        for (float dx = 5; dx <= 40; dx += 5)
            t.frame(slogan - Vec2{dx, 0}, true);
        ASSERT_EQ(t.app.timeline_drag, std::optional<std::size_t>(4));
        if (item_gone) {
            // The dragged item is the last one, so its index 4 now lies past the four that remain.
            t.app.project.elements.pop_back();
        } else {
            // Draws the window without the panel while the button stays down, so ImGui does not
            // see the block that holds the pointer.
            t.ui.frame(slogan, true, [] {});
        }
        // The button is still held here, so the drag ends because the block is lost and not
        // because of a release. The release that follows over the first block must then drop
        // nothing.
        t.frame(t.block_centre(0), true);
        EXPECT_EQ(t.app.timeline_drag, std::nullopt);
        t.frame(t.block_centre(0), false);
        const std::vector<uint64_t> left =
            item_gone ? std::vector<uint64_t>{1, 2, 3, 4} : std::vector<uint64_t>{1, 2, 3, 4, 5};
        EXPECT_EQ(ids(t.app.project), left);
        // Ending the drag leaves the selected index as it was, in both cases.
        EXPECT_EQ(t.app.selection, std::optional<std::size_t>(4));
    }
}

TEST(TimelinePanel, TheEndBlockNeedsItemsAndTheZoomOutAndTakesNoClicks) {
    // Five blocks have four gaps between them; the end block adds one more gap and its own width.
    const float five_blocks = 5 * timeline_block_size.x + 4 * timeline_block_gap;
    const float with_end = five_blocks + timeline_block_gap + timeline_end_block_size.x;
    Timeline t;
    t.frame();
    EXPECT_FLOAT_EQ(t.strip_content_width(), with_end);
    t.app.project.zoom_out_at_end = false;
    t.frame();
    EXPECT_FLOAT_EQ(t.strip_content_width(), five_blocks);

    t.app.project.zoom_out_at_end = true;
    t.frame();
    // Slot 5 is computed as if a full-size block stood there, so half the difference in width is
    // taken off to reach the end block's centre. Widths of 100 and 60, say, would shift it left by
    // 20.
    const Vec2 end =
        t.block_centre(5) - Vec2{(timeline_block_size.x - timeline_end_block_size.x) / 2, 0};
    t.frame(end, true);
    t.frame(end, false);
    t.frame(end, true);
    t.frame(end, false);
    EXPECT_EQ(t.app.selection, std::nullopt);
    EXPECT_FALSE(t.app.view_fitted);

    // Dropped on the end block: the item goes last, as past any block.
    const Vec2 arrow = t.block_centre(2);
    t.frame(arrow, true);
    for (float k = 1; k <= 10; ++k)
        t.frame(arrow + (end - arrow) * (k / 10.0f), true);
    t.frame(end, false);
    // Id 3 goes from index 2 to the last place, and 4 and 5 each move up one.
    EXPECT_EQ(ids(t.app.project), (std::vector<uint64_t>{1, 2, 4, 5, 3}));
}

TEST(TimelinePanel, TheWheelScrollsTheStripSidewaysABlockANotch) {
    Timeline t;
    // Twenty copies make 25 blocks, wide enough to leave room for scrolling. The copies repeat
    // ids, which does not matter here. push_back must copy correctly from its own vector even when
    // it reallocates.
    for (int k = 0; k < 20; ++k)
        t.app.project.elements.push_back(t.app.project.elements[k % 5]);
    // The second frame is needed because the strip's new width, and with it the scroll range, is
    // known only after the first.
    t.frame();
    t.frame();
    const Vec2 over = t.block_centre(2);
    // Two notches towards the end. ImGui clears the wheel when a frame ends, so the second frame
    // below lets the scroll take effect without adding to it.
    ImGui::GetIO().MouseWheel = -2.0f;
    t.frame(over, false);
    t.frame(over, false);
    EXPECT_FLOAT_EQ(strip_window()->Scroll.x, 2 * (timeline_block_size.x + timeline_block_gap));
}

TEST(TimelinePanel, AnEmptyProjectShowsOnlyItsText) {
    Timeline t;
    const std::string full = t.texts();
    EXPECT_NE(full.find("Timeline"), std::string::npos);
    EXPECT_NE(full.find("Click to select, drag to change the order, double-click to jump there"),
              std::string::npos);
    EXPECT_EQ(full.find("Your animation is empty."), std::string::npos);

    t.app.project.elements.clear();
    const std::string empty = t.texts();
    EXPECT_NE(empty.find("Your animation is empty. Add a drawing or text from the left."),
              std::string::npos)
        << empty;
    t.frame();
    EXPECT_LT(t.strip_content_width(), 400.0f) << "no end block, though zoom out is on";
}

// Entries of texts and shapes with the same index describe the same text, in paint order.
struct PaintedBlock {
    std::vector<std::u32string> texts;
    std::vector<gfx::TextShape> shapes;
    std::vector<gfx::RectShape> rects;
};

// The block is 124 by 100 with its corner at (100, 20), which the coordinates expected below build
// on. {30, 40, 50} is the colour that should come back as the thumbnail's background.
PaintedBlock paint_block(const Element& element, std::size_t place, bool selected) {
    FontContext fonts = build_font_context({});
    const PaintContext context = editor_paint_context(fonts, nullptr, 1.0f, false, Motion::Lively);
    const gfx::Rect block{{100, 20}, {224, 120}};
    gfx::Painter painter(block, 1.0f);
    paint_timeline_block(painter, fonts, block, element, place, selected, {30, 40, 50});
    paint_timeline_thumbnail(painter, context, block, element);
    return {gfx::test::painted_texts(painter), gfx::shapes_of<gfx::TextShape>(painter),
            gfx::shapes_of<gfx::RectShape>(painter)};
}

TEST(TimelinePanel, ABlockShowsItsPlaceLengthRevealAndARecordedVoiceOnly) {
    const Project starter = starter_project();
    Element rocket = starter.elements[3];  // revealed by Pop
    rocket.move_secs = 1.0f;
    rocket.draw_secs = 2.0f;
    rocket.pause_secs = 0.6f;

    const PaintedBlock plain = paint_block(rocket, 3, false);
    // Index 3 is shown as place 4, and the length is move, draw and pause together: 1.0 + 2.0 +
    // 0.6 = 3.6.
    EXPECT_EQ(plain.texts, (std::vector<std::u32string>{U"4", U"3.6s", U"✨"}));
    const gfx::Color32 orange = gfx::premultiplied(232, 112, 46, 255);
    ASSERT_EQ(plain.shapes.size(), 3u);
    EXPECT_EQ(plain.shapes[0].tint, orange);
    // The place starts 8 inside the left edge (100 + 8) and the length ends 8 inside the right one
    // (224 - 8). All texts are centred on one line, 15 above the bottom (120 - 15 = 105).
    EXPECT_FLOAT_EQ(plain.shapes[0].pos.x, 108.0f);
    EXPECT_FLOAT_EQ(plain.shapes[1].pos.x + plain.shapes[1].galley->size.x, 216.0f);
    EXPECT_FLOAT_EQ(plain.shapes[2].pos.x + plain.shapes[2].galley->size.x / 2, 156.0f);
    for (const gfx::TextShape& text : plain.shapes)
        EXPECT_FLOAT_EQ(text.pos.y + text.galley->size.y / 2, 105.0f);
    ASSERT_GE(plain.rects.size(), 2u);
    EXPECT_EQ(plain.rects[0].fill, gfx::white);
    EXPECT_EQ(plain.rects[0].stroke, (gfx::Stroke{1.0f, gfx::premultiplied(205, 205, 205, 255)}));
    // The thumbnail keeps 6 from the left, top and right edges and leaves 31 below it for the row
    // of texts.
    EXPECT_EQ(plain.rects[1].rect, (gfx::Rect{{106, 26}, {218, 89}}));
    EXPECT_EQ(plain.rects[1].fill, gfx::premultiplied(30, 40, 50, 255));

    const PaintedBlock selected = paint_block(rocket, 3, true);
    EXPECT_EQ(selected.rects[0].fill, gfx::premultiplied(253, 232, 218, 255));
    EXPECT_EQ(selected.rects[0].stroke, (gfx::Stroke{2.0f, orange}));

    rocket.narration.emplace();
    rocket.narration->text = "Lift off";
    EXPECT_EQ(paint_block(rocket, 3, false).texts.size(), 3u) << "a voice-over without a clip";
    rocket.narration->audio = "voice/lift-off.wav";
    const PaintedBlock voiced = paint_block(rocket, 3, false);
    ASSERT_EQ(voiced.texts.size(), 4u);
    // The microphone is painted before the reveal symbol, so it takes index 2. Its centre is 16 to
    // the right of where the reveal's was without a voice (156 + 16).
    EXPECT_EQ(voiced.texts[2], U"🎤");
    EXPECT_FLOAT_EQ(voiced.shapes[2].pos.x + voiced.shapes[2].galley->size.x / 2, 172.0f);
}

}  // namespace
}  // namespace tav
