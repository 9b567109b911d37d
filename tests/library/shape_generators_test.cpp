/*
 * Tests the functions that compute strokes from a few measures, and the builders that assemble
 * whole library items from them. The expected values are worked out by hand from the arguments, so
 * the tests need no catalogue. Point counts are checked as strictly as places, because the drawing
 * tests address points by index. Angles grow clockwise throughout, since y points down.
 */
#include "library/shape_generators.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::expect_near;

// The number of points depends on the angle and not on the size, so scaling a drawing leaves its
// point indices alone. The counts work out at one step per 0.13 degrees or so, plus the starting
// point: 90 degrees take 688 steps and give 689 points.
TEST(ShapeGenerators, ArcsAreSampledByTheirSweepAlone) {
    const struct {
        float sweep;
        std::size_t points;
    } cases[] = {{50, 383},   {57, 437},   {60, 460},   {80, 613},   {90, 689},
                 {120, 918},  {130, 995},  {136, 1040}, {140, 1071}, {180, 1377},
                 {240, 1835}, {260, 1988}, {290, 2217}, {360, 2752}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sweep);
        const PenStroke small = arc_points({0, 0}, 1, 1, 0, c.sweep);
        const PenStroke large = arc_points({0, 0}, 90, 40, 0, c.sweep);
        EXPECT_EQ(small.size(), c.points);
        EXPECT_EQ(large.size(), c.points);
        // The arc starts at angle 0, so its end angle is the sweep itself. It is the parameter of
        // the ellipse: 90 degrees end at (0, 40), the bottom of the 90 by 40 one.
        const float end = c.sweep * radians_per_degree;
        expect_near(large.back(), {90 * std::cos(end), 40 * std::sin(end)});
    }
}

TEST(ShapeGenerators, AFullCircleStartsAtTheTopAndRunsClockwise) {
    const PenStroke circle = circle_points({100, 100}, 76);
    ASSERT_EQ(circle.size(), 2752u);
    expect_near(circle.front(), {100, 24});
    expect_near(circle.back(), {100, 24});
    EXPECT_GT(circle[1].x, circle[0].x);  // right of the top: clockwise on the screen
    // A quarter of 2751 steps is 687.75, so point 688 lies a quarter step past the rightmost
    // point. At radius 76 that is about 0.043, hence the wider tolerance.
    expect_near(circle[688], {176, 100}, 0.05f);
}

TEST(ShapeGenerators, RoundedOutlineRunsClockwiseFromTheTopEdge) {
    // Left, top, width, height and corner radius: the right edge is at 22 + 156 = 178 and the top
    // edge ends at 178 - 22 = 156. Four corners of 689 points and the repeated start make 2757.
    // The straight sides have no points of their own; they are the jumps between corners, as from
    // point 689 to point 690.
    const PenStroke outline = rounded_outline(22, 30, 156, 100, 22);
    ASSERT_EQ(outline.size(), 2757u);
    const struct {
        std::size_t nth;  // counted from 1
        Vec2 point;
    } named[] = {{1, {156, 30}},     {689, {178, 52}},  {690, {178, 108}},
                 {1378, {156, 130}}, {1379, {44, 130}}, {2757, {156, 30}}};
    for (const auto& n : named) {
        SCOPED_TRACE(n.nth);
        expect_near(outline[n.nth - 1], n.point);
    }
}

TEST(ShapeGenerators, PolarRaysStarsCurvesAndEllipses) {
    // The function receives the absolute angle, not the distance from the start. At -pi/2 the sine
    // term is 1 and the radius 65, which the vertical factor 0.9 turns into 58.5 and so into y 82
    // - 58.5 = 23.5. An angle counted from 0 would give radius 58 and y 29.8.
    const PenStroke polar =
        polar_points({100, 82}, 96, -std::numbers::pi_v<float> / 2, 2 * std::numbers::pi_v<float>,
                     1.0f, 0.9f, [](float t) { return 58 + 7 * std::abs(std::sin(7 * t)); });
    ASSERT_EQ(polar.size(), 97u);
    expect_near(polar.front(), {100, 23.5f});
    expect_near(polar.back(), {100, 23.5f});

    std::vector<float> angles;
    for (int k = 0; k < 12; ++k)
        angles.push_back(static_cast<float>(k * 30));
    const std::vector<PenStroke> rays = ray_strokes({100, 100}, 52, 80, angles);
    ASSERT_EQ(rays.size(), 12u);
    expect_near(rays[0][0], {152, 100});  // pointing right, inner point first
    expect_near(rays[0][1], {180, 100});
    expect_near(rays[3][1], {100, 180});  // then clockwise: down

    // Tips and inner corners alternate, so five tips make ten points and the closing one. Point 5
    // is the inner corner below the centre, at 22 + 5 = 27.
    const PenStroke star = star_points({46, 22}, 5, 12, 5);
    const std::vector<Vec2> first_points = {{46, 10},
                                            {48.9389f, 17.9549f},
                                            {57.4127f, 18.2918f},
                                            {50.7553f, 23.5451f},
                                            {53.0534f, 31.7082f},
                                            {46, 27}};
    ASSERT_EQ(star.size(), 11u);
    for (std::size_t i = 0; i < first_points.size(); ++i)
        expect_near(star[i], first_points[i]);
    // Compared exactly: the outline has to close without even a rounding gap.
    EXPECT_EQ(star.back(), star.front());

    const PenStroke wave = quadratic_bezier({10, 184}, {30, 172}, {50, 184});
    ASSERT_EQ(wave.size(), 25u);
    EXPECT_EQ(wave.back(), (Vec2{50, 184}));
    // Halfway along, the control point weighs one half and each end a quarter: (184 + 2 * 172 +
    // 184) / 4 = 178.
    expect_near(wave[12], {30, 178});

    // Semi-axes 80 and 28, turned by 60 degrees. Point 0 is the end of the long axis, at x 100 +
    // 80 cos 60 = 140; point 15, a quarter of the 60 steps on, is the end of the short one.
    const PenStroke orbit = tilted_ellipse({100, 100}, 80, 28, 60);
    ASSERT_EQ(orbit.size(), 61u);
    expect_near(orbit[0], {140, 169.28f}, 0.01f);
    expect_near(orbit[15], {75.75f, 114}, 0.01f);
    expect_near(orbit[30], {60, 30.72f}, 0.01f);
    expect_near(orbit[60], orbit[0], 0.001f);
}

TEST(ShapeGenerators, FiguresAddTheirOwnStrokesAroundTheCallers) {
    std::vector<LibraryItem> items;
    // Flower and Sun would be symbols by name alone, so these items also show that the builders
    // set the category themselves.
    person_figure(items, "Flower", {}, {});
    person_figure(items, "Waver", {{{100, 80}, {72, 112}}, {{100, 80}, {134, 56}}},
                  {{{1, 1}, {2, 2}}});
    face_figure(items, "Sun", {{60, 120}, {140, 120}});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].strokes.size(), 3u);
    // Three strokes of the builder's own, two given to go before the legs and one after them.
    EXPECT_EQ(items[1].strokes.size(), 6u);
    EXPECT_EQ(items[1].strokes[4], (PenStroke{{76, 185}, {100, 125}, {124, 185}}));  // legs fifth
    EXPECT_EQ(items[2].strokes.size(), 4u);
    for (const LibraryItem& item : items) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.category, "People");
        ASSERT_EQ(item.fills.size(), 1u);
        EXPECT_EQ(item.fills[0], item.strokes[0]);
        EXPECT_EQ(item.timing.draws.size(), item.strokes.size());
    }
}

TEST(LibraryItems, CategoryByName) {
    // Near misses matter here: "Arrows" and "person" differ from a known name by one letter or its
    // case and fall back to "Symbols".
    const struct {
        const char* name;
        const char* category;
    } cases[] = {{"Person", "People"},  {"Arrow", "Arrows"},  {"Arrows", "Symbols"},
                 {"Sun", "Symbols"},    {"Star", "Symbols"},  {"Flower", "Symbols"},
                 {"person", "Symbols"}, {"Coin", "Business"}, {"Speech bubble", "Shapes"},
                 {"Clock", "Learning"}, {"House", "Travel"},  {"Magnifier", "Tech"}};
    for (const auto& c : cases) {
        EXPECT_EQ(make_library_item(c.name, {}, {}).category, c.category) << c.name;
    }
}

}  // namespace
}  // namespace tav
