/*
 * Checks the tile that offers a video shape from three sides: the size of the little frame
 * picturing a shape, what gets painted for a given state, and how the live widget answers the
 * pointer. The first two need no ImGui frame, since they read back a returned size and the shapes
 * recorded by a painter. The last draws two tiles side by side in headless frames, where each step
 * builds on the tile position and pointer state left by the frame before.
 */
#include "panels/shape_tile.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "gfx/recording.h"
#include "tests/gfx/painted_texts.h"
#include "tests/panels/headless_panels.h"

namespace tav {
namespace {

// The expected sizes keep the exact ratios: 48 × 9 / 16 = 27 for the wide frame and 30 × 9 / 16 =
// 16.875 for the tall one.
TEST(ShapeTile, PicturesEachShapeAtItsAspectRatio) {
    struct Case {
        Shape shape;
        Vec2 size;
    };
    for (const Case& c : {Case{Shape::Wide, {48.0f, 27.0f}}, Case{Shape::Tall, {16.875f, 30.0f}},
                          Case{Shape::Square, {30.0f, 30.0f}}}) {
        SCOPED_TRACE(shape_texts(c.shape).short_name);
        const Vec2 size = shape_frame_size(c.shape);
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
    }
}

TEST(ShapeTile, IsOrangeWhenSelectedWhetherOrNotHoveredAndGreyWhenOnlyHovered) {
    FontContext fonts = build_font_context({});
    const gfx::Color32 orange = gfx::premultiplied(232, 112, 46, 255);
    const auto grey = [](uint8_t v) { return gfx::premultiplied(v, v, v, 255); };
    struct Case {
        bool selected;
        bool hovered;
        gfx::Color32 fill;
        gfx::Stroke outline;
        gfx::Color32 ink;  // the frame and the name
        gfx::Color32 name;
    };
    const gfx::Rect tile{{100, 200}, {166, 262}};
    // Both selected rows expect identical values, so selection outranks hover. The two unselected
    // rows differ in the fill alone.
    for (const Case& c :
         {Case{true, false, gfx::premultiplied(253, 232, 218, 255), {2.0f, orange}, orange, orange},
          Case{true, true, gfx::premultiplied(253, 232, 218, 255), {2.0f, orange}, orange, orange},
          Case{false, true, grey(244), {1.0f, grey(205)}, grey(110), grey(60)},
          Case{false, false, gfx::white, {1.0f, grey(205)}, grey(110), grey(60)}}) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", hovered " << c.hovered);
        gfx::Painter painter(tile, 1.0f);
        paint_shape_tile(painter, fonts, tile, Shape::Tall, c.selected, c.hovered);
        const auto rects = gfx::shapes_of<gfx::RectShape>(painter);
        // The indexing below relies on this count and on paint order: the tile's background first,
        // the frame over it.
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0].rect, tile);
        EXPECT_EQ(rects[0].corner_radius, 8.0f);
        EXPECT_EQ(rects[0].fill, c.fill);
        EXPECT_EQ(rects[0].stroke, c.outline);

        // The frame: outlined only, centred across the tile, 22 below its top.
        const gfx::RectShape& frame = rects[1];
        EXPECT_EQ(frame.fill, gfx::transparent);
        EXPECT_EQ(frame.stroke, (gfx::Stroke{1.6f, c.ink}));
        EXPECT_EQ(frame.corner_radius, 3.0f);
        EXPECT_FLOAT_EQ(frame.rect.width(), 16.875f);
        EXPECT_FLOAT_EQ(frame.rect.height(), 30.0f);
        // The tile spans x from 100 to 166, so its middle is 133; the frame's centre sits at 200 +
        // 22 = 222.
        EXPECT_FLOAT_EQ((frame.rect.min.x + frame.rect.max.x) / 2, 133.0f);
        EXPECT_FLOAT_EQ((frame.rect.min.y + frame.rect.max.y) / 2, 222.0f);

        const auto texts = gfx::shapes_of<gfx::TextShape>(painter);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(gfx::test::painted_texts(painter)[0], U"Tall");
        EXPECT_EQ(texts[0].tint, c.name);
        const Vec2 size = texts[0].galley->size;
        // A text's position is its top left corner, so half the laid-out size is added to reach
        // its centre, 50 below the tile's top.
        EXPECT_FLOAT_EQ(texts[0].pos.x + size.x / 2, 133.0f);
        EXPECT_FLOAT_EQ(texts[0].pos.y + size.y / 2, 250.0f);
    }
}

TEST(ShapeTile, AnswersHoverAndClickWithItsHoverText) {
    test::HeadlessPanels ui;
    TileResponse wide;
    TileResponse tall;
    Vec2 tall_centre;
    const auto body = [&] {
        wide = shape_tile(ui.ctx, Shape::Wide, true);
        ImGui::SameLine();
        tall = shape_tile(ui.ctx, Shape::Tall, false);
        // ImGui reports the rectangle of the last item, so this must directly follow the tall
        // tile.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        EXPECT_FLOAT_EQ(max.x - min.x, 66.0f);
        EXPECT_FLOAT_EQ(max.y - min.y, 62.0f);
        tall_centre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    };
    // The first frame finds where the tall tile lies; the second can then rest the pointer there.
    ui.frame(body);
    ui.frame(tall_centre, false, body);
    EXPECT_TRUE(tall.hovered);
    EXPECT_FALSE(tall.clicked);
    EXPECT_FALSE(wide.hovered);
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    // ImGui keeps a tooltip's window after it was last shown, so finding it is not enough: Active
    // tells that this frame drew it.
    ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->Active);

    // A click counts on release: the frame with the button down reports none, the next one does.
    ui.frame(tall_centre, true, body);
    EXPECT_FALSE(tall.clicked);
    ui.frame(tall_centre, false, body);
    EXPECT_TRUE(tall.clicked);
    EXPECT_FALSE(wide.clicked);
}

}  // namespace
}  // namespace tav
