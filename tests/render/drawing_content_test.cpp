#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "render/item_colours.h"
#include "render/stroke_timing.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"

namespace tav::drawing_content_test {
namespace {

// Across the box's middle through its centre, then down it; a square region about the centre and
// a region too small to fill.
std::optional<DrawingArt> plus(std::string_view name) {
    static const std::vector<PenStroke> strokes{{{0, 100}, {100, 100}, {200, 100}},
                                                {{100, 20}, {100, 180}}};
    static const std::vector<PenStroke> fills{{{60, 60}, {140, 60}, {140, 140}, {60, 140}},
                                              {{0, 0}, {10, 10}}};
    static const StrokeTiming timing = time_strokes(strokes);
    if (name != "Plus") return std::nullopt;
    return DrawingArt{.strokes = strokes, .fills = fills, .timing = &timing};
}

Element plus_drawing(std::optional<Rgb> fill = std::nullopt) {
    Element element = test::element_of(Drawing{"Plus"});
    element.color = {20, 30, 40};
    element.fill = fill;
    return element;
}

test::PaintedItem paint(const Element& element, const test::ContentMoment& moment) {
    return test::paint_content(element, moment, test::content_context(plus));
}

// The stroke meshes are the ones whose vertices carry the ink.
std::vector<gfx::Mesh> meshes_in(const gfx::Painter& painter, gfx::Color32 colour) {
    std::vector<gfx::Mesh> found;
    for (const gfx::Mesh& mesh : gfx::shapes_of<gfx::Mesh>(painter)) {
        if (std::ranges::any_of(mesh.vertices,
                                [colour](const gfx::Vertex& v) { return v.color == colour; })) {
            found.push_back(mesh);
        }
    }
    return found;
}

constexpr gfx::Color32 ink{20, 30, 40, 255};

// The 200-unit box covers 220 board units at scale 1; the pen is 4 board units wide, never under
// one painter unit. The middle point of the first stroke is past both tapers: its cross-section
// reaches half the width and a half-unit feather to either side.
TEST(DrawingContent, SizeAndPenWidth) {
    const struct {
        float scale;
        float pixels_per_unit;
        float effect_scale;
        float half_extent;
        float width;
    } cases[] = {
        {1, 1, 1, 110, 4},   {2, 1, 1, 220, 8},   {1, 2, 0.5f, 110, 4},
        {1, 0.5f, 1, 55, 2}, {0.1f, 1, 1, 11, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.scale << " " << c.pixels_per_unit << " " << c.effect_scale);
        Element element = plus_drawing();
        element.scale = c.scale;
        const test::PaintedItem painted =
            paint(element, {.progress = 1,
                            .content = 1,
                            .transform = {.centre = {500, 300}, .scale = c.effect_scale},
                            .pixels_per_unit = c.pixels_per_unit});
        const std::vector<gfx::Mesh> strokes = meshes_in(painted.painter, ink);
        ASSERT_EQ(strokes.size(), 2u);
        const std::vector<gfx::Vertex>& across = strokes[0].vertices;
        ASSERT_EQ(across.size(), 12u);
        const auto [left, right] =
            std::ranges::minmax(across, {}, [](const gfx::Vertex& v) { return v.pos.x; });
        EXPECT_NEAR(left.pos.x, 500 - c.half_extent, 1e-3f);
        EXPECT_NEAR(right.pos.x, 500 + c.half_extent, 1e-3f);
        EXPECT_NEAR(across[4].pos.y, 300 - (c.width / 2 + 0.5f), 1e-3f);
        EXPECT_NEAR(across[7].pos.y, 300 + (c.width / 2 + 0.5f), 1e-3f);
        EXPECT_FALSE(painted.content.tip);
    }
}

// The strokes are complete at 82 % of the content; a fill colour then fades the regions in
// beneath them while the pen scribbles down through the first region, and once the content is
// complete the pen rests below and right of the middle. The box's point (x, y) is painted at
// (500 + 1.1 (x - 100), 300 + 1.1 (y - 100)).
TEST(DrawingContent, StrokesThenFills) {
    const Rgb fill{250, 200, 40};
    const auto map = [](Vec2 q) {
        return Vec2{500 + 1.1f * (q.x - 100), 300 + 1.1f * (q.y - 100)};
    };
    const std::vector<gfx::Mesh> complete =
        meshes_in(paint(plus_drawing(), {.progress = 1, .content = 1}).painter, ink);
    const struct {
        const char* what;
        bool filled;
        float c;
        bool strokes_complete;
        float fill_alpha;         // 0: no fill painted
        std::optional<Vec2> tip;  // none: wherever the pen has come to
    } cases[] = {
        {"half the strokes", false, 0.41f, false, 0, std::nullopt},
        {"strokes done", false, 0.82f, true, 0, map({100, 180})},
        {"nothing more to draw", false, 0.91f, true, 0, map({100, 180})},
        {"the pen at rest", false, 1, true, 0, map({150, 160})},
        {"fill still to come", true, 0.82f, true, 0, map({100, 180})},
        {"fill half in", true, 0.91f, true, 0.5f, map({100 + 30 * std::sin(20.0f), 100})},
        {"fill a quarter in", true, 0.865f, true, 0.25f,
         map({100 + 30 * std::sin(10.0f), 100 - 50 * 0.25f})},
        {"all filled, the pen at rest", true, 1, true, 1, map({150, 160})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::PaintedItem painted =
            paint(plus_drawing(c.filled ? std::optional(fill) : std::nullopt), {.content = c.c});
        const std::vector<gfx::Mesh> meshes = gfx::shapes_of<gfx::Mesh>(painted.painter);
        const std::vector<gfx::Mesh> strokes = meshes_in(painted.painter, ink);
        const bool has_fill = c.fill_alpha > 0;
        ASSERT_EQ(meshes.size(), strokes.size() + (has_fill ? 1 : 0));
        if (c.strokes_complete) {
            ASSERT_EQ(strokes.size(), complete.size());
            for (std::size_t i = 0; i < strokes.size(); ++i)
                EXPECT_EQ(strokes[i].vertices, complete[i].vertices) << i;
        } else {
            EXPECT_LT(strokes.size(), complete.size());
        }
        ASSERT_TRUE(painted.content.tip);
        if (c.tip) test::expect_near(*painted.content.tip, *c.tip, 2e-3f);
        if (!has_fill) continue;
        // Beneath the strokes: one fan about the region's middle, the two-point region skipped.
        const gfx::Mesh& region = meshes.front();
        const gfx::Color32 colour = colour_with_alpha(fill, c.fill_alpha);
        ASSERT_EQ(region.vertices.size(), 5u);
        for (const gfx::Vertex& v : region.vertices)
            EXPECT_EQ(v.color, colour);
        const Vec2 expected[] = {map({100, 100}), map({60, 60}), map({140, 60}), map({140, 140}),
                                 map({60, 140})};
        for (std::size_t i = 0; i < 5; ++i)
            test::expect_near(region.vertices[i].pos, expected[i]);
        EXPECT_EQ(region.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}));
    }
}

// Other entrances paint the drawing as the content says and leave the pen to the entrance; a
// drawing not yet started shows nothing and waits with the pen at its first stroke's start.
TEST(DrawingContent, ThePenOnlyUnderItsOwnEntrance) {
    const Rgb fill{250, 200, 40};
    const test::PaintedItem fading =
        paint(plus_drawing(fill), {.reveal = Reveal::Fade, .progress = 0.5f, .content = 1});
    EXPECT_FALSE(fading.content.tip);
    EXPECT_EQ(gfx::shapes_of<gfx::Mesh>(fading.painter).front().vertices[0].color,
              colour_with_alpha(fill, 1));

    const test::PaintedItem unstarted = paint(plus_drawing(fill), {.content = 0});
    EXPECT_TRUE(unstarted.painter.shapes().empty());
    ASSERT_TRUE(unstarted.content.tip);
    test::expect_near(*unstarted.content.tip, {390, 300});

    const test::PaintedItem missing =
        test::paint_content(test::element_of(Drawing{"plus"}), {}, test::content_context(plus));
    EXPECT_FALSE(missing.content.shown);
    EXPECT_TRUE(missing.painter.shapes().empty());
}

}  // namespace
}  // namespace tav::drawing_content_test
