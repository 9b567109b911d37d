#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "model/easing.h"
#include "render/board_viewport.h"
#include "render/item_painter.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"

namespace tav::typeset_text_content_test {
namespace {

constexpr float font_size = 40.0f;

Element typeset(std::string text, float size = font_size) {
    Element element = test::element_of(Text{std::move(text), size, "Clean"});
    element.color = {20, 60, 30};
    return element;
}

test::PaintedItem paint(const Element& element, const test::ContentMoment& moment) {
    return test::paint_content(element, moment, test::content_context());
}

// How the text lays out in the item's font at 40 painter units, unwrapped.
gfx::Galley measured(const std::string& text) {
    return test::content_fonts().fonts.measure(
        {.sections = {{.text = text, .family = "Clean", .size = font_size}}});
}

// The top-left corner of the unturned text centred on (500, 300).
Vec2 corner_of(const std::string& text) {
    const Vec2 size = measured(text).size;
    return {500 - size.x / 2, 300 - size.y / 2};
}

std::u32string characters(const gfx::Galley& galley) {
    std::u32string chars;
    for (const gfx::Row& row : galley.rows) {
        for (const gfx::Glyph& glyph : row.glyphs)
            chars += glyph.chr;
    }
    return chars;
}

gfx::Color32 ink_at(float alpha) {
    return colour_with_alpha({20, 60, 30}, alpha);
}

// Complete, or under an entrance of its own, the whole text stands centred on the item, turned
// with it about its centre.
TEST(TypesetTextContent, TheWholeTextCentredAndTurned) {
    const std::string text = "Plan the idea\nthen draw";
    const Vec2 size = measured(text).size;
    const struct {
        const char* what;
        Reveal reveal;
        float progress;
        float angle;
    } cases[] = {
        {"complete", Reveal::Cascade, 1, 0},
        {"complete and turned", Reveal::Draw, 2, 0.4f},
        {"fading in", Reveal::Fade, 0.3f, -0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::PaintedItem painted =
            paint(typeset(text), {.reveal = c.reveal,
                                  .progress = c.progress,
                                  .content = 1,
                                  .transform = {.centre = {500, 300}, .rotation = c.angle}});
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(characters(*texts[0].galley), U"Plan the ideathen draw");
        test::expect_near(texts[0].pos, Vec2{500, 300} + turned(size * -0.5f, c.angle));
        EXPECT_EQ(texts[0].angle, c.angle);
        EXPECT_EQ(texts[0].tint, ink_at(1));
        EXPECT_FALSE(painted.content.tip);
    }
}

// Typewriter shows the first floor(N × c) characters, counted as Unicode scalar values so a cut
// never splits one, with the caret after the last row: a bar 0.06 of the font size wide and 0.76
// of a line high, 0.05 of the font size after the text and 0.12 of a line below the row's top.
TEST(TypesetTextContent, TypewriterCutsAtCharactersWithTheCaretAfter) {
    const struct {
        std::string text;
        float c;
        std::u32string shown;
        std::string shown_text;
    } cases[] = {
        {"Hello", 0.5f, U"He", "He"},
        {"h\u00e9llo w\u00f6rld", 0.2f, U"h\u00e9", "h\u00e9"},
        {"a\U0001F600b", 0.67f, U"a\U0001F600", "a\U0001F600"},
        {"ab\ncd", 0.6f, U"ab", "ab\n"},
        {"Hello", 0.1f, U"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown_text);
        const test::PaintedItem painted =
            paint(typeset(c.text), {.reveal = Reveal::Typewriter, .content = c.c});
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(characters(*texts[0].galley), c.shown);
        const Vec2 corner = corner_of(c.text);
        test::expect_near(texts[0].pos, corner);
        EXPECT_FALSE(painted.content.tip);

        const gfx::Galley shown = measured(c.shown_text);
        const gfx::Row& last = shown.rows.back();
        const float lh =
            measured(c.text).size.y / static_cast<float>(std::ranges::count(c.text, '\n') + 1);
        const auto carets = gfx::shapes_of<gfx::ConvexPolygonShape>(painted.painter);
        ASSERT_EQ(carets.size(), 1u);
        const Vec2 top_left{corner.x + last.width + 0.05f * font_size,
                            corner.y + last.top + 0.12f * lh};
        const float w = 0.06f * font_size;
        const float h = 0.76f * lh;
        const std::vector<Vec2> expected = {top_left,
                                            {top_left.x + w, top_left.y},
                                            {top_left.x + w, top_left.y + h},
                                            {top_left.x, top_left.y + h}};
        ASSERT_EQ(carets[0].points.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            test::expect_near(carets[0].points[i], expected[i]);
        EXPECT_EQ(carets[0].fill, ink_at(1));
    }
}

// The pen writes an unturned text glyph by glyph: at c = 0.6 of the four glyphs of two lines the
// pen is 40 % across the first glyph of the second line, the first line shows whole and the
// second up to the pen, with the pen bobbing on its row.
TEST(TypesetTextContent, ThePenWritesGlyphByGlyph) {
    const gfx::Galley whole = measured("ab\ncd");
    const Vec2 corner = corner_of("ab\ncd");
    const gfx::Row& row = whole.rows.at(1);
    const gfx::Glyph& c_glyph = row.glyphs.at(0);
    const float pen_x = corner.x + c_glyph.x + 0.4f * c_glyph.advance;

    const test::PaintedItem painted = paint(typeset("ab\ncd"), {.content = 0.6f});
    ASSERT_EQ(painted.painter.shapes().size(), 2u);
    const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
    EXPECT_EQ(characters(*texts[0].galley), U"ab");
    test::expect_near(texts[0].pos, corner);
    EXPECT_EQ(characters(*texts[1].galley), U"cd");
    test::expect_near(texts[1].pos, {corner.x, corner.y + row.top});
    const gfx::Rect clip = painted.painter.shapes()[1].clip;
    const float line = measured("cd").size.y;
    test::expect_near(clip, {{corner.x - font_size, corner.y + row.top - font_size},
                             {pen_x, corner.y + row.top + line + font_size}});
    ASSERT_TRUE(painted.content.tip);
    const float bob = std::sin(2 * std::numbers::pi_v<float> * 1.5f * 0.4f);
    test::expect_near(*painted.content.tip,
                      {pen_x, corner.y + row.top + row.height / 2 + 0.18f * row.height * bob});

    // Turned, the text comes out character by character with the pen after the last one.
    const float angle = 0.3f;
    const test::PaintedItem turned_text =
        paint(typeset("ab\ncd"),
              {.content = 0.6f, .transform = {.centre = {500, 300}, .rotation = angle}});
    const auto shown = gfx::shapes_of<gfx::TextShape>(turned_text.painter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(characters(*shown[0].galley), U"ab");
    EXPECT_TRUE(gfx::shapes_of<gfx::ConvexPolygonShape>(turned_text.painter).empty());
    const gfx::Galley prefix = measured("ab\n");
    const Vec2 turned_corner = Vec2{500, 300} + turned(whole.size * -0.5f, angle);
    ASSERT_TRUE(turned_text.content.tip);
    test::expect_near(*turned_text.content.tip,
                      turned_corner + turned({0, prefix.size.y - 0.15f * font_size}, angle));

    // Nothing but white space: nothing to write.
    const test::PaintedItem blank = paint(typeset(" \n "), {.content = 0.6f});
    EXPECT_TRUE(blank.painter.shapes().empty());
    EXPECT_FALSE(blank.content.tip);
    EXPECT_TRUE(blank.content.shown);
}

// Units rise into place one after another, fading in: at c = 0.5, twenty characters give h = 13,
// so characters 0 to 7 are in place, 8 to 12 rising, lower and paler the later they came, and 13
// to 19 not yet painted; words go 1.5 at a time.
TEST(TypesetTextContent, WordsAndCharactersRiseIntoPlace) {
    const struct {
        const char* what;
        Reveal reveal;
        std::string text;
        float c;
        std::vector<std::u32string> units;
        std::vector<float> f;
    } cases[] = {
        {"cascade",
         Reveal::Cascade,
         "abcdefghij klmnopqrst",
         0.5f,
         {U"a", U"b", U"c", U"d", U"e", U"f", U"g", U"h", U"i", U"j", U"k", U"l", U"m"},
         {1, 1, 1, 1, 1, 1, 1, 1, 5 / 6.0f, 4 / 6.0f, 3 / 6.0f, 2 / 6.0f, 1 / 6.0f}},
        {"word by word",
         Reveal::WordByWord,
         "one two three four",
         0.5f,
         {U"one", U"two", U"three"},
         {1, 1, 0.5f}},
        {"nothing yet", Reveal::Cascade, "abc", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::PaintedItem painted =
            paint(typeset(c.text), {.reveal = c.reveal, .content = c.c});
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        ASSERT_EQ(texts.size(), c.units.size());
        const gfx::Galley line = measured(c.text);
        const Vec2 corner = corner_of(c.text);
        std::size_t glyph = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(characters(*texts[i].galley), c.units[i]);
            while (line.rows[0].glyphs[glyph].chr != c.units[i][0])
                ++glyph;
            const float u = smooth(c.f[i]);
            test::expect_near(texts[i].pos, {corner.x + line.rows[0].glyphs[glyph].x,
                                             corner.y + font_size * (1 - u) * 0.5f});
            EXPECT_EQ(texts[i].tint, ink_at(u));
            glyph += c.units[i].size();
        }
        EXPECT_FALSE(painted.content.tip);
    }
}

// A second line rises on its own row; a turned text rises along its own down; livelier motion
// overshoots into place.
TEST(TypesetTextContent, RisingUnitsKeepTheirRowsAndTurn) {
    const std::string text = "ab\ncd";
    const float angle = 0.5f;
    const gfx::Galley whole = measured(text);
    const float lh = whole.size.y / 2;
    const Vec2 corner = Vec2{500, 300} + turned(whole.size * -0.5f, angle);
    const float f = 0.5f;  // of "d", unit 3 of 4 at h = c × 10 = 6
    const struct {
        Motion motion;
        float u;
    } cases[] = {{Motion::Calm, smooth(f)}, {Motion::Bouncy, entrance_ease(Motion::Bouncy, f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(enum_name(c.motion));
        const test::PaintedItem painted =
            test::paint_content(typeset(text),
                                {.reveal = Reveal::Cascade,
                                 .content = 0.6f,
                                 .transform = {.centre = {500, 300}, .rotation = angle}},
                                test::content_context(nullptr, c.motion));
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        ASSERT_EQ(texts.size(), 4u);
        const float d_x = measured("cd").rows[0].glyphs[1].x;
        test::expect_near(texts[3].pos,
                          corner + turned({d_x, lh + font_size * (1 - c.u) * 0.5f}, angle));
        EXPECT_EQ(texts[3].angle, angle);
    }
}

// A text too small to read shows nothing, and no mark goes over it.
TEST(TypesetTextContent, TooSmallShowsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float size : {0.4f, 0.0f, -3.0f, nan}) {
        SCOPED_TRACE(size);
        const test::PaintedItem painted = paint(typeset("Hello", size), {.progress = 1});
        EXPECT_FALSE(painted.content.shown);
        EXPECT_TRUE(painted.painter.shapes().empty());
    }
    EXPECT_TRUE(paint(typeset("Hello", 0.5f), {.progress = 1}).content.shown);
}

// Characters rise from half a font size below their place, so a large text just above the view
// still paints while its first characters are low enough to be seen.
TEST(TypesetTextContent, RisingCharactersReachIntoTheView) {
    Element element = typeset("i", 400);
    element.reveal = Reveal::Cascade;
    element.pos = {960, -400};
    const BoardViewport view{.rect = {{0, 0}, {1920, 1080}}, .centre = {960, 540}};
    const PaintContext context = test::content_context();
    gfx::Painter entering(view.rect, 1.0f);
    paint_element(entering, context, view, element, 0.05f, 0, 0, false);
    EXPECT_FALSE(entering.shapes().empty());
    gfx::Painter in_place(view.rect, 1.0f);
    paint_element(in_place, context, view, element, 1, 0, 0, false);
    EXPECT_TRUE(in_place.shapes().empty());
}

}  // namespace
}  // namespace tav::typeset_text_content_test
