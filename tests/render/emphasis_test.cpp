/*
 * Checks the effects that draw the eye to an item already in place. The ones that move it (settle,
 * pulse, wiggle, float) are read from the transform that after() returns, while the highlight bar
 * and the pen marks are read from the shapes left in a painter. Expected values are worked out by
 * hand, mostly for a box of 100 by 50 centred on (500, 300). A negative t asks for a still
 * picture: nothing moves, and bars and marks are complete. The test of the emphasised box ties the
 * painted ink to the model's own bounds, so a change to either side must keep both in step.
 */
#include "render/emphasis.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "model/emphasis_reach.h"
#include "render/item_colours.h"
#include "tests/render/effect_fixture.h"

namespace tav::emphasis_test {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
const gfx::Rect box{{450, 275}, {550, 325}};

// The painter's area runs 10000 units each way, far beyond anything painted here, even the
// highlight at scale 100, which reaches 800 units past its box.
gfx::Painter painter() {
    return gfx::Painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
}

// Starts from the resting pose and lets the effect change that transform in place, so the result
// differs from rest by the effect alone. The item is turned by 0.3 to show that a wiggle adds to
// an existing turn instead of replacing it. At the default scale one board unit is one pixel.
ItemTransform after(const Element& element, Reveal reveal, float t, Motion motion,
                    float pixels_per_unit = 1.0f) {
    ItemGeometry item = test::effect_item(0.3f);
    item.pixels_per_unit = pixels_per_unit;
    ItemTransform transform = resting_pose(item).transform;
    apply_settle_and_emphasis(transform, item, element, reveal, t, motion);
    return transform;
}

TEST(Emphasis, SettleAndMovingEmphases) {
    const struct {
        const char* what;
        Kind kind;
        Reveal reveal;
        Emphasis emphasis;
        Motion motion;
        float t;
        float scale;
        float turn;  // beyond the item's own
        float down;  // move of the centre down the screen
    } cases[] = {
        {"settle, Bouncy, at its peak", Drawing{}, Reveal::Draw, Emphasis::None, Motion::Bouncy,
         0.2f, 1.06f, 0, 0},
        {"settle, Lively", Drawing{}, Reveal::Stages, Emphasis::None, Motion::Lively, 0.2f, 1.025f,
         0, 0},
        {"settle, Calm", Drawing{}, Reveal::Draw, Emphasis::None, Motion::Calm, 0.2f, 1, 0, 0},
        {"settled", Drawing{}, Reveal::Draw, Emphasis::None, Motion::Bouncy, 0.4f, 1, 0, 0},
        {"text does not settle", Text{"a", 40, "Clean"}, Reveal::Draw, Emphasis::None,
         Motion::Bouncy, 0.2f, 1, 0, 0},
        {"faded in: no settle", Drawing{}, Reveal::Fade, Emphasis::None, Motion::Bouncy, 0.2f, 1, 0,
         0},
        {"settle times pulse", Drawing{}, Reveal::Draw, Emphasis::Pulse, Motion::Bouncy, 0.2f,
         1.06f * (1 + 0.06f * std::sin(0.44f * pi)), 0, 0},
        {"pulse alone", Drawing{}, Reveal::Fade, Emphasis::Pulse, Motion::Bouncy, 1.0f,
         1 + 0.06f * std::sin(2.2f * pi), 0, 0},
        {"wiggle", Drawing{}, Reveal::Fade, Emphasis::Wiggle, Motion::Calm, 1.0f, 1,
         0.06f * std::sin(11.0f) * std::exp(-0.6f), 0},
        // Never dies below a quarter: 0.015 rad for as long as the item stays.
        {"wiggle later", Drawing{}, Reveal::Fade, Emphasis::Wiggle, Motion::Calm, 100.0f, 1,
         0.015f * std::sin(1100.0f), 0},
        {"float", Drawing{}, Reveal::Fade, Emphasis::Float, Motion::Calm, pi / 4.4f, 1, 0, 16},
        {"still: nothing moves", Drawing{}, Reveal::Draw, Emphasis::Pulse, Motion::Bouncy, -1, 1, 0,
         0},
        {"still wiggle", Drawing{}, Reveal::Draw, Emphasis::Wiggle, Motion::Bouncy, -1, 1, 0, 0},
        {"underline moves nothing", Drawing{}, Reveal::Fade, Emphasis::Underline, Motion::Bouncy,
         0.3f, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Element element = test::element_of(c.kind);
        element.emphasis = c.emphasis;
        const ItemTransform transform = after(element, c.reveal, c.t, c.motion);
        EXPECT_NEAR(transform.scale, c.scale, 1e-5f);
        // Takes off the 0.3 turn that after() gave the item, leaving what the wiggle added.
        EXPECT_NEAR(transform.rotation - 0.3f, c.turn, 1e-4f);
        test::expect_near(transform.centre, {500, 300 + c.down});
        EXPECT_EQ(transform.alpha, 1.0f);
    }
    // Float bobs by 16 board units whatever the view's scale.
    Element floating = test::element_of(Drawing{});
    // The move has to be converted to pixels: at 2.5 pixels per unit, 16 units are 40 pixels,
    // which takes the centre from 300 to 340.
    floating.emphasis = Emphasis::Float;
    EXPECT_NEAR(after(floating, Reveal::Fade, pi / 4.4f, Motion::Calm, 2.5f).centre.y, 340, 1e-3f);
}

// At scale 1 the bar stands out 8 beyond the box at the left and right and 2 above and below, and
// both margins follow s. It grows from its left end: at t = 0.25 it covers half of its 116, from
// 442 to 500. The corner radius is 4 * s rounded to a whole number, so 0.6 gives 2.4 and then 2.
TEST(Emphasis, HighlightBarGrowsInBehindTheItem) {
    const struct {
        float t;
        float s;
        float alpha;
        // Empty means that no rectangle at all may be painted, not one of zero width.
        std::optional<gfx::Rect> bar;
        float corner;
        uint8_t bar_alpha;
    } cases[] = {
        {0.0f, 1, 1, std::nullopt, 0, 0},
        {0.25f, 1, 1, gfx::Rect{{442, 273}, {500, 327}}, 4, 150},  // half its length
        {0.5f, 1, 1, gfx::Rect{{442, 273}, {558, 327}}, 4, 150},
        {9.0f, 1, 1, gfx::Rect{{442, 273}, {558, 327}}, 4, 150},
        {-1.0f, 1, 1, gfx::Rect{{442, 273}, {558, 327}}, 4, 150},  // a still picture
        {-1.0f, 1, 0.5f, gfx::Rect{{442, 273}, {558, 327}}, 4, 75},
        {-1.0f, 0.5f, 1, gfx::Rect{{446, 274}, {554, 326}}, 2, 150},
        {-1.0f, 0.625f, 1, gfx::Rect{{445, 273.75f}, {555, 326.25f}}, 3, 150},  // 2.5 rounds up
        {-1.0f, 0.6f, 1, gfx::Rect{{445.2f, 273.8f}, {554.8f, 326.2f}}, 2, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " s " << c.s << " alpha " << c.alpha);
        gfx::Painter p = painter();
        paint_highlight(p, box, c.s, c.t, c.alpha);
        const auto rects = gfx::shapes_of<gfx::RectShape>(p);
        // An assertion, not an expectation, because the lines below read rects[0].
        ASSERT_EQ(rects.size(), c.bar ? 1u : 0u);
        if (!c.bar) continue;
        test::expect_near(rects[0].rect, *c.bar);
        EXPECT_EQ(rects[0].corner_radius, c.corner);
        EXPECT_EQ(rects[0].fill.a, c.bar_alpha);
        // Compares the whole colour with the shared highlight colour, while the line above pins
        // its alpha to a plain number; a change in highlight_colour alone would slip past this
        // check but not past that one.
        EXPECT_EQ(rects[0].fill, highlight_colour(c.alpha));
        EXPECT_EQ(rects[0].stroke.width, 0.0f);
    }
    // At scale 100 the radius would come to 400, so it has to stop at 255 instead of wrapping
    // round.
    gfx::Painter huge = painter();
    paint_highlight(huge, box, 100, -1, 1);
    EXPECT_EQ(gfx::shapes_of<gfx::RectShape>(huge).at(0).corner_radius, 255);
}

// A complete underline has 24 steps and a complete circle 60, each with one point more than steps.
// Halfway, at 0.35, that gives 12 + 1 = 13 and 30 + 1 = 31. Just after the start an underline
// already has 2 points, the fewest that make a line, and at exactly 0 it has none. Emphases
// without a pen mark give no points at any time.
TEST(Emphasis, MarksDrawnInOverSevenTenthsOfASecond) {
    const struct {
        Emphasis emphasis;
        float t;
        std::size_t points;
    } cases[] = {
        {Emphasis::Underline, 0.35f, 13}, {Emphasis::Circle, 0.35f, 31},
        {Emphasis::Underline, 0.0f, 0},   {Emphasis::Circle, 0.0f, 0},
        {Emphasis::Underline, 0.7f, 25},  {Emphasis::Circle, 5.0f, 61},
        {Emphasis::Underline, -1.0f, 25}, {Emphasis::Circle, -1.0f, 61},
        {Emphasis::Underline, 0.01f, 2},  {Emphasis::Highlight, 1.0f, 0},
        {Emphasis::Pulse, -1.0f, 0},      {Emphasis::None, 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.emphasis) << " at " << c.t);
        MarkPoints buffer;
        EXPECT_EQ(mark_points(c.emphasis, box, 1, c.t, buffer).size(), c.points);
    }
}

TEST(Emphasis, MarkShapes) {
    MarkPoints buffer;
    // The underline: 8 units below the box, a wave 2.5 high, rising 4 over its length.
    const auto underline = mark_points(Emphasis::Underline, box, 2, -1, buffer);
    // At scale 2 the gap of 8 becomes 16, so the line starts at 325 + 16 = 341. Point 4 of 24 is a
    // crest of the wave, with the full 2.5 * 2 = 5 downward, less a sixth of the rise of 8. At the
    // far end the wave is back at zero and only the rise is left: 341 - 8 = 333.
    test::expect_near(underline.front(), {450, 341});
    test::expect_near(underline[4], {450 + 100 * 4 / 24.0f, 341 + 5 - 2 * 4 / 6.0f});
    test::expect_near(underline.back(), {550, 333});
    // The circle: from the upper left, clockwise, 0.08 of a turn past its start, bulging by 3 %,
    // round the box's corners 12 units out (rx and ry found by hand for the 100 by 50 box).
    const auto circle = mark_points(Emphasis::Circle, box, 1, -1, buffer);
    // The radii are chosen so that the ellipse clears the corner even where the bulge dips to
    // 0.97. The corner 12 units out lies at (62, 37) from the centre, and (62 / 83.554)² + (37 /
    // 59.226)² = 0.9409 = 0.97².
    const float rx = 83.554f;
    const float ry = 59.226f;
    const float q0 = 1 - 0.03f * std::sin(pi / 4);
    test::expect_near(circle.front(),
                      {500 - rx * q0 * std::sqrt(0.5f), 300 - ry * q0 * std::sqrt(0.5f)});
    // Each of the 60 steps turns by 2 pi * 1.08 / 60, so step 15 has gone 0.54 pi from the start
    // at -0.75 pi and stands at -0.21 pi. Angles grow clockwise on the screen because y points
    // down.
    const float quarter = -3 * pi / 4 + 15 * 2 * pi * 1.08f / 60;
    const float q15 = 1 + 0.03f * std::sin(3 * quarter);
    test::expect_near(circle[15],
                      {500 + rx * q15 * std::cos(quarter), 300 + ry * q15 * std::sin(quarter)});
    const float end = -3 * pi / 4 + 2 * pi * 1.08f;
    const float qe = 1 + 0.03f * std::sin(3 * end);
    test::expect_near(circle.back(),
                      {500 + rx * qe * std::cos(end), 300 + ry * qe * std::sin(end)});
}

// Measures from each point of the finished circle to the nearest part of the box. Long, tall and
// empty boxes are included because a gap that holds for a word need not hold for other
// proportions.
TEST(Emphasis, TheCircleKeepsItsGapFromTheWholeBox) {
    const struct {
        const char* what;
        gfx::Rect box;
        float s;
    } cases[] = {
        {"a word", box, 1},
        {"a long line", {{0, 0}, {1500, 100}}, 1},
        {"a column", {{0, 0}, {300, 900}}, 1},
        {"a square, zoomed in", {{0, 0}, {400, 400}}, 2.5f},
        {"a point", {{5, 5}, {5, 5}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MarkPoints buffer;
        float nearest = std::numeric_limits<float>::infinity();
        for (const Vec2 p : mark_points(Emphasis::Circle, c.box, c.s, -1, buffer)) {
            // The distance along an axis is zero while the point lies within the box's span on it.
            // A point inside the box therefore counts as 0 away and fails the check.
            const float dx = std::fmax(std::fmax(c.box.min.x - p.x, p.x - c.box.max.x), 0.0f);
            const float dy = std::fmax(std::fmax(c.box.min.y - p.y, p.y - c.box.max.y), 0.0f);
            nearest = std::fmin(nearest, std::hypot(dx, dy));
        }
        EXPECT_GE(nearest, 12 * c.s);
    }
}

TEST(Emphasis, MarkIsOnePenStrokeInTheMarkColour) {
    for (float alpha : {1.0f, 0.5f}) {
        gfx::Painter p = painter();
        paint_mark(p, Emphasis::Underline, box, 1, 0.35f, alpha, 7u, 0x100000003ull);
        const auto meshes = gfx::shapes_of<gfx::Mesh>(p);
        ASSERT_EQ(meshes.size(), 1u);
        // Four vertices a point, the outer two feathered to nothing.
        ASSERT_EQ(meshes[0].vertices.size(), 4u * 13u);
        // Vertex 1 is an inner one and carries the full mark colour; vertex 0 is on the feathered
        // edge.
        EXPECT_EQ(meshes[0].vertices[1].color, mark_colour(alpha));
    }
    // At t = 0 the mark has no points yet, and then not even an empty mesh may be added.
    gfx::Painter none = painter();
    paint_mark(none, Emphasis::Circle, box, 1, 0, 1, std::nullopt, 1);
    EXPECT_TRUE(none.shapes().empty());
}

// Paints complete marks at scale 1, where board units and pixels agree, so the ink can be compared
// directly with the box from the model. Several frames are tried so that the bound does not rest
// on a single drawing of the stroke.
TEST(Emphasis, WhatTheEmphasisPaintsStaysInsideItsEmphasisedBox) {
    const gfx::Rect boxes[] = {box, {{0, 0}, {900, 60}}, {{-40, 10}, {40, 700}}};
    for (const Emphasis emphasis : {Emphasis::Underline, Emphasis::Circle, Emphasis::Highlight}) {
        for (const gfx::Rect& b : boxes) {
            SCOPED_TRACE(testing::Message()
                         << enum_name(emphasis) << " " << b.width() << " by " << b.height());
            Element e = test::element_of(Drawing{});
            e.emphasis = emphasis;
            const BoardRect reach = emphasised_box(e, {b.min.x, b.min.y, b.max.x, b.max.y});
            std::vector<Vec2> ink;
            for (const uint32_t frame : {0u, 7u, 1234u}) {
                gfx::Painter p = painter();
                if (emphasis == Emphasis::Highlight) paint_highlight(p, b, 1, -1, 1);
                // Called for the highlight too, where it has no points to draw; the ink then comes
                // from the bar alone.
                paint_mark(p, emphasis, b, 1, -1, 1, frame, 0x100000003ull);
                for (const gfx::RectShape& r : gfx::shapes_of<gfx::RectShape>(p))
                    ink.insert(ink.end(), {r.rect.min, r.rect.max});
                for (const gfx::Mesh& m : gfx::shapes_of<gfx::Mesh>(p)) {
                    for (const auto& v : m.vertices)
                        ink.push_back(v.pos);
                }
            }
            // Without ink the loop below would pass without checking anything.
            ASSERT_FALSE(ink.empty());
            constexpr float feather = 1.0f;  // the painter's anti-aliased fringe
            for (const Vec2 v : ink) {
                EXPECT_GE(v.x, reach.min_x - feather);
                EXPECT_LE(v.x, reach.max_x + feather);
                EXPECT_GE(v.y, reach.min_y - feather);
                EXPECT_LE(v.y, reach.max_y + feather);
            }
        }
    }
}

}  // namespace
}  // namespace tav::emphasis_test
