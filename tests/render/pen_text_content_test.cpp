#include <cstddef>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "render/pen_layout.h"
#include "render/pen_stroke.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"

namespace tav::pen_text_content_test {
namespace {

Element pen_text(std::string text, float size = 30) {
    Element element = test::element_of(Text{std::move(text), size, handwriting_font});
    element.color = {25, 35, 90};
    return element;
}

test::PaintedItem paint(const Element& element, const test::ContentMoment& moment) {
    return test::paint_content(element, moment, test::content_context());
}

// The first `count` strokes of the layout, each painted whole on its own: what a text written
// that far shows, painted the slow obvious way.
std::vector<gfx::Mesh> reference_strokes(const PenLayout& layout, std::size_t count, float k,
                                         float width, Vec2 centre) {
    gfx::Painter painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
    const ItemTransform item{.centre = centre};
    const Vec2 origin{layout.width / 2, layout.height / 2};
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<Vec2> points;
        for (Vec2 q : layout.strokes[i])
            points.push_back(text_point_to_board(item, origin, k, q));
        paint_pen_stroke(painter, points, width, gfx::Color32{25, 35, 90, 255},
                         text_stroke_style(std::nullopt, width, k, i));
    }
    return gfx::shapes_of<gfx::Mesh>(painter);
}

void expect_same_meshes(const std::vector<gfx::Mesh>& actual,
                        const std::vector<gfx::Mesh>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i].vertices, expected[i].vertices) << i;
}

// Thirty layout units to the font size: at size 30, scale 1 and one painter unit per board unit
// a layout unit is a painter unit and the pen is 1.65 wide (0.055 of the font size, at least 1).
TEST(PenTextContent, ScaleAndPenWidth) {
    const struct {
        float size;
        float scale;
        float pixels_per_unit;
        float k;
        float width;
    } cases[] = {
        {30, 1, 1, 1, 1.65f},
        {60, 0.5f, 2, 2, 3.3f},
        {10, 0.1f, 1, 1 / 30.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.scale << " " << c.pixels_per_unit);
        Element element = pen_text("Hi you", c.size);
        element.scale = c.scale;
        const test::PaintedItem painted =
            paint(element, {.progress = 1, .content = 1, .pixels_per_unit = c.pixels_per_unit});
        const auto layout = layout_pen_text("Hi you");
        expect_same_meshes(
            gfx::shapes_of<gfx::Mesh>(painted.painter),
            reference_strokes(*layout, layout->strokes.size(), c.k, c.width, {500, 300}));
        EXPECT_FALSE(painted.content.tip);
    }
}

// Typewriter and Cascade show whole glyphs, WordByWord whole words, the first floor(c × n) of
// them; the pen's own entrance writes stroke by stroke and holds the pen; complete or under any
// other entrance everything is written and the pen is free.
TEST(PenTextContent, RevealsWholeGlyphsOrWords) {
    const std::string text = "abcde fghij";  // ten glyphs, two words
    const auto layout = layout_pen_text(text);
    ASSERT_EQ(layout->glyph_starts.size(), 10u);
    const std::size_t all = layout->strokes.size();
    const struct {
        const char* what;
        Reveal reveal;
        float progress;
        float c;
        std::size_t strokes;
        bool tip;
    } cases[] = {
        {"typewriter, 3 of 10 glyphs", Reveal::Typewriter, 0.5f, 0.35f, layout->glyph_starts[3],
         false},
        {"cascade, 9 of 10 glyphs", Reveal::Cascade, 0.5f, 0.95f, layout->glyph_starts[9], false},
        {"typewriter at its end", Reveal::Typewriter, 0.99f, 1, all, false},
        {"one word of two", Reveal::WordByWord, 0.5f, 0.7f, word_stroke_start(*layout, 1), false},
        {"no word yet", Reveal::WordByWord, 0.2f, 0.3f, 0, false},
        {"complete", Reveal::Typewriter, 1, 1, all, false},
        {"fading in", Reveal::Fade, 0.3f, 1, all, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::PaintedItem painted =
            paint(pen_text(text), {.reveal = c.reveal, .progress = c.progress, .content = c.c});
        expect_same_meshes(gfx::shapes_of<gfx::Mesh>(painted.painter),
                           reference_strokes(*layout, c.strokes, 1, 1.65f, {500, 300}));
        EXPECT_EQ(painted.content.tip.has_value(), c.tip);
    }

    // Written by the pen half-way: fewer strokes, the pen at the end of the last one drawn.
    const test::PaintedItem writing = paint(pen_text(text), {.content = 0.5f});
    const std::vector<gfx::Mesh> meshes = gfx::shapes_of<gfx::Mesh>(writing.painter);
    EXPECT_GT(meshes.size(), 1u);
    EXPECT_LT(meshes.size(), all);
    ASSERT_TRUE(writing.content.tip);
}

}  // namespace
}  // namespace tav::pen_text_content_test
