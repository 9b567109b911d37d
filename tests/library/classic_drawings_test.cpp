/*
 * Pins down the drawings that open the catalogue, from the light bulb to the coin. One table fixes
 * their order, categories, stroke sizes and fills, and a second one fixes single points that show
 * where an outline starts, which way it runs and where its parts join. The remaining tests measure
 * what a list of points shows badly: the star's corners, the radii of the gear and the tree crown,
 * and the overlap of the arrow's two fills. Coordinates have y pointing down, so growing angles
 * run clockwise.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::copy_of;
using test::DrawingRow;
using test::NamedPoint;

// The counts add up from the parts of each outline. The light bulb's first stroke has one literal
// point, 2217 arc points and two closing points, 2220 together. The gear has ten teeth of four
// points and a closing point, 41.
TEST(ClassicDrawings, ComeFirstInOrderWithTheirCategoriesStrokesAndFills) {
    const DrawingRow rows[] = {
        {"Light bulb", "Business", {2220, 7, 5, 2, 2, 4, 2, 2, 2, 2, 2}, {copy_of(0)}},
        {"House", "Travel", {5, 4, 4, 5, 5, 2, 2, 5}, {copy_of(0), copy_of(1)}},
        {"Tree", "Nature", {2, 2, 2, 97, 2}, {copy_of(3)}},
        {"Person", "People", {2752, 2, 3, 3, 1071}, {copy_of(0)}},
        {"Cloud", "Nature", {121, 2, 2, 2}, {copy_of(0)}},
        {"Sun", "Nature", {2752, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {copy_of(0)}},
        {"Star", "Symbols", {11}, {copy_of(0)}},
        {"Heart", "Symbols", {73}, {copy_of(0)}},
        {"Arrow", "Arrows", {8}, {5, 3}},  // shaft and head, each of its own
        {"Speech bubble", "Shapes", {2757, 3, 2, 2}, {copy_of(0), copy_of(1)}},
        {"Bar chart", "Business", {3, 5, 5, 5, 3, 3}, {copy_of(1), copy_of(2), copy_of(3)}},
        {"Clock", "Learning", {2752, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3}, {copy_of(0)}},
        {"Gear", "Tech", {41, 2752}, {copy_of(0)}},
        {"Rocket", "Business", {878, 2752, 3, 3, 3}, {copy_of(0), copy_of(2), copy_of(3)}},
        {"Checkmark", "Symbols", {2752, 3}, {copy_of(0)}},
        {"Target", "Business", {2752, 2752, 2752, 2, 3, 2, 2}, {copy_of(0)}},
        {"Laptop", "Tech", {5, 5, 5, 2}, {copy_of(1)}},
        {"Magnifier", "Tech", {2752, 460, 4}, {copy_of(0)}},
        {"Envelope", "Tech", {5, 3, 2, 2}, {copy_of(0)}},
        {"Trophy", "Business", {1381, 1377, 1377, 2, 2, 5}, {copy_of(0)}},
        {"Coin", "Business", {2752, 2752, 41, 2}, {copy_of(0)}},
    };
    // Index 0 is what ties the group to the very start of the catalogue; without it the rows could
    // match a run further on.
    EXPECT_EQ(test::expect_group(rows), 0u);
}

// Many entries can be worked out from a centre, a radius and an angle. The sun's twelve rays are
// 30 degrees apart, so ray 12 stands at 330 degrees and its outer end is (100 + 80 cos 330, 100 +
// 80 sin 330), about (169.282, 60). Bulb rays 6, 8 and 10 stand at 200, 270 and 340 degrees round
// (100, 82), from radius 62 to 82. An entry with a fifth value uses that as its tolerance, the
// others the table's default of 1e-3.
TEST(ClassicDrawings, NamedPoints) {
    const NamedPoint points[] = {
        // The bulb: a literal point, the 290-degree arc, back along the bottom.
        {"Light bulb", 0, 0, {78, 140}},
        {"Light bulb", 0, 1, {71.32f, 122.96f}, 0.01f},
        {"Light bulb", 0, 2217, {128.68f, 122.96f}, 0.01f},
        {"Light bulb", 0, 2218, {122, 140}},
        {"Light bulb", 0, 2219, {78, 140}},
        {"Light bulb", 6, 0, {41.7391f, 60.7948f}},  // first ray, 200 degrees
        {"Light bulb", 8, 0, {100, 20}},             // the ray straight up
        {"Light bulb", 8, 1, {100, 0}},
        {"Light bulb", 10, 1, {177.0548f, 53.9543f}},
        {"House", 2, 3, {142, 78}},
        {"Tree", 3, 0, {100, 23.5f}},
        {"Tree", 3, 96, {100, 23.5f}},
        {"Person", 0, 0, {100, 22}},
        {"Person", 4, 0, {109.3969f, 46.3941f}},
        {"Person", 4, 1070, {90.6031f, 46.3941f}},
        {"Cloud", 0, 0, {100, 61}},
        {"Cloud", 0, 30, {188.14f, 105}},  // a full scallop at the right
        {"Cloud", 0, 90, {11.86f, 105}},
        {"Cloud", 0, 120, {100, 61}},
        {"Sun", 0, 0, {100, 60}},
        {"Sun", 1, 0, {152, 100}},  // rays start pointing right, inner point first
        {"Sun", 1, 1, {180, 100}},
        {"Sun", 4, 0, {100, 152}},  // then run clockwise
        {"Sun", 12, 1, {169.282f, 60}},
        {"Heart", 0, 0, {100, 71}},
        {"Heart", 0, 18, {180, 76}},
        {"Heart", 0, 36, {100, 181}},
        {"Heart", 0, 72, {100, 71}},
        {"Speech bubble", 0, 0, {156, 30}},
        {"Speech bubble", 0, 2756, {156, 30}},
        {"Clock", 0, 0, {100, 24}},
        {"Clock", 1, 0, {158, 100}},  // quarter ticks are longer
        {"Clock", 1, 1, {170, 100}},
        {"Clock", 2, 0, {155.4256f, 132}},
        {"Clock", 2, 1, {160.6218f, 135}},
        {"Clock", 4, 0, {100, 158}},
        {"Clock", 13, 2, {136, 118}},
        {"Gear", 0, 0, {100, 38}},
        {"Gear", 0, 1, {107.7169f, 18.3639f}},
        {"Gear", 0, 4, {136.4427f, 49.8409f}},  // the second tooth, 36 degrees on
        {"Gear", 0, 40, {100, 38}},
        {"Gear", 1, 0, {100, 76}},
        // The rocket's corner at (84, 72) and the trophy's at (138, 80) are held twice.
        {"Rocket", 0, 1, {84, 72}},
        {"Rocket", 0, 2, {84, 72}},
        {"Rocket", 0, 438, {101.3037f, 30.0665f}},  // the two nose arcs cross at the tip
        {"Rocket", 0, 439, {98.6963f, 30.0665f}},
        {"Rocket", 0, 875, {116, 72}},
        {"Rocket", 0, 877, {84, 150}},
        {"Rocket", 1, 0, {100, 77}},
        {"Magnifier", 0, 0, {84, 32}},
        {"Magnifier", 1, 0, {50.1711f, 71.6873f}},
        {"Magnifier", 1, 459, {77.7487f, 48.5469f}},
        {"Trophy", 0, 2, {138, 80}},
        {"Trophy", 0, 3, {138, 80}},
        {"Trophy", 0, 1379, {62, 80}},
        {"Trophy", 0, 1380, {58, 34}},
        {"Trophy", 1, 0, {58, 84}},
        {"Trophy", 1, 1376, {58, 40}},
        {"Trophy", 2, 0, {142, 40}},
        {"Trophy", 2, 1376, {142, 84}},
        {"Coin", 0, 0, {100, 28}},
        {"Coin", 1, 0, {100, 42}},
        {"Coin", 2, 0, {100, 68}},
        {"Coin", 2, 10, {78, 84}},  // left of the middle first
        {"Coin", 2, 20, {100, 100}},
        {"Coin", 2, 30, {122, 116}},
        {"Coin", 2, 40, {100, 132}},
    };
    test::expect_named_points(points);
}

// The vertices lie round (100, 108), tips at radius 84 and notches at radius 36, starting from the
// top tip at y = 108 - 84 = 24. The lowest notch is at y = 108 + 36 = 144.
TEST(ClassicDrawings, StarVerticesAlternateBetweenTipsAndNotches) {
    const std::vector<Vec2> vertices = {{100, 24},
                                        {121.16f, 78.875f},
                                        {179.889f, 82.043f},
                                        {134.238f, 119.125f},
                                        {149.374f, 175.957f},
                                        {100, 144},
                                        {50.626f, 175.957f},
                                        {65.762f, 119.125f},
                                        {20.111f, 82.043f},
                                        {78.84f, 78.875f},
                                        {100, 24}};
    const LibraryItem* star = find_drawing("Star");
    ASSERT_NE(star, nullptr);
    // The loop below indexes both lists with one counter, so their sizes must agree first. The
    // eleventh vertex repeats the first and closes the star.
    ASSERT_EQ(star->strokes[0].size(), vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        test::expect_near(star->strokes[0][i], vertices[i]);
    }
}

// Both outlines are measured as distances from a centre, which shows their pattern without listing
// every point.
TEST(ClassicDrawings, GearTeethAndTreeCrownBumps) {
    const LibraryItem* gear = find_drawing("Gear");
    ASSERT_NE(gear, nullptr);
    const PenStroke& teeth = gear->strokes[0];
    ASSERT_EQ(teeth.size(), 41u);
    // Point i belongs to tooth i / 4 and takes radius i % 4. The closing point 40 gives 40 % 4 =
    // 0, the root radius, as it should for a copy of point 0.
    const float radii[] = {62, 82, 82, 62};  // root, tip, tip, root of every tooth
    for (std::size_t i = 0; i < teeth.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::hypot(teeth[i].x - 100, teeth[i].y - 100), radii[i % 4], 1e-3f);
    }

    // Fourteen bumps: local maxima of the crown's radius, counted round the closed outline (the
    // top point is one of them).
    const LibraryItem* tree = find_drawing("Tree");
    ASSERT_NE(tree, nullptr);
    const PenStroke& crown = tree->strokes[3];
    ASSERT_EQ(crown.size(), 97u);
    std::vector<float> radius;
    // The crown is an ellipse round (100, 82) squeezed to 0.9 of its height, so y is stretched
    // back before measuring. The top point (100, 23.5) gives (82 - 23.5) / 0.9 = 65, the largest
    // radius allowed below. The last of the 97 points repeats the first and is left out, so each
    // place on the outline counts once.
    for (std::size_t i = 0; i + 1 < crown.size(); ++i)
        radius.push_back(std::hypot(crown[i].x - 100, (crown[i].y - 82) / 0.9f));
    const auto [low, high] = std::ranges::minmax(radius);
    EXPECT_GE(low, 58 - 1e-3f);
    EXPECT_LE(high, 65 + 1e-3f);
    int bumps = 0;
    for (std::size_t i = 0; i < radius.size(); ++i) {
        // Adding the size before subtracting 1 keeps the unsigned index from wrapping below zero:
        // for i = 0 and 96 radii it gives 95, the neighbour across the seam.
        const float before = radius[(i + radius.size() - 1) % radius.size()];
        const float after = radius[(i + 1) % radius.size()];
        // Strict on one side and not on the other, so a bump whose top is two equal radii counts
        // once, at the first of them.
        if (radius[i] > before && radius[i] >= after) ++bumps;
    }
    EXPECT_EQ(bumps, 14);
}

// The shaft's fill reaches x = 130 while the head's begins at x = 128, so they share a strip two
// units wide. The outline itself turns at x = 128, which is why neither fill can be a copy of the
// stroke.
TEST(ClassicDrawings, ArrowFillsOverlapWhereShaftMeetsHead) {
    const LibraryItem* arrow = find_drawing("Arrow");
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->fills.size(), 2u);
    EXPECT_EQ(arrow->fills[0], (PenStroke{{18, 86}, {130, 86}, {130, 114}, {18, 114}, {18, 86}}));
    EXPECT_EQ(arrow->fills[1], (PenStroke{{128, 58}, {186, 100}, {128, 142}}));
    EXPECT_EQ(arrow->strokes[0], (PenStroke{{18, 86},
                                            {128, 86},
                                            {128, 58},
                                            {186, 100},
                                            {128, 142},
                                            {128, 114},
                                            {18, 114},
                                            {18, 86}}));
}

}  // namespace
}  // namespace tav
