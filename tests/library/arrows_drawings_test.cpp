/*
 * Checks the drawings of the Arrows group against fixed figures and against the geometry they are
 * built on. The first test pins the group's order, its place before the shapes, and each drawing's
 * point counts and timing. The next ones compare chosen points, then work out arrowheads from tip,
 * size and direction. The last two look drawings up by name and check the symmetry of one and the
 * pauses of another. Strokes and points are found by index throughout, so a change in the order of
 * drawing breaks these tests even if the picture looks the same.
 */
#include <cmath>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

#include "library/drawing_groups_p.h"
#include "library/drawing_library.h"
#include "library/shape_generators.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::DrawingRow;
using test::in_fill;
using test::NamedPoint;

TEST(ArrowsDrawings, ComeBeforeTheShapesInOrderWithTheirStrokesFillsAndTiming) {
    // Each row gives the points in every stroke, then the points in every fill: "Up arrow" is one
    // stroke of 8 points with fills of 5 and 3. The last figure is for the timing.
    const DrawingRow rows[] = {
        {"Curved arrow", "Arrows", {25, 3}, {}, 292.32f},
        {"Double arrow", "Arrows", {2, 3, 3}, {}, 352.67f},
        {"Up arrow", "Arrows", {8}, {5, 3}, 513.60f},
        {"Cycle arrows", "Arrows", {1071, 3, 1071, 3}, {}, 516.02f},
        {"Zigzag arrow", "Arrows", {4, 3}, {}, 383.42f},
        {"Four-way arrows", "Arrows", {2, 2, 2, 2, 3, 3, 3, 3}, {}, 792.62f},
        {"Bent arrow", "Arrows", {25, 3}, {}, 284.89f},
    };
    const std::size_t first = test::expect_group(rows);
    EXPECT_EQ(test::group_names(add_arrows_drawings), test::row_names(rows));
    // The shapes have to start right after this group, with no gap and nothing in between: seven
    // rows put "Rectangle" at first + 7.
    EXPECT_EQ(test::catalogue_index("Rectangle"), first + std::size(rows));
}

TEST(ArrowsDrawings, NamedPoints) {
    // Each entry names a drawing, a stroke or fill, a point in it and where that point lies, with
    // a tolerance where the position is computed. In "Up arrow" the first and last points agree,
    // so the outline and the shaft's region are closed. The arcs of "Cycle arrows" have 1071
    // points, so 535 is the middle one.
    const NamedPoint points[] = {
        // Shafts end a little short of their tips.
        {"Curved arrow", 0, 0, {24, 160}},
        {"Curved arrow", 0, 24, {170, 60}},
        {"Curved arrow", 1, 1, {174, 62}},
        {"Bent arrow", 0, 0, {30, 40}},
        {"Bent arrow", 0, 12, {62.5f, 122.5f}},
        {"Bent arrow", 0, 24, {160, 150}},
        {"Bent arrow", 1, 1, {166, 150}},
        {"Zigzag arrow", 0, 3, {170, 40}},
        {"Zigzag arrow", 1, 1, {172, 37}},
        // The shaft region reaches 2 units above the head's base line.
        {"Up arrow", in_fill(0), 0, {86, 88}},
        {"Up arrow", in_fill(0), 4, {86, 88}},
        {"Up arrow", in_fill(1), 1, {100, 24}},
        {"Up arrow", 0, 0, {86, 180}},
        {"Up arrow", 0, 7, {86, 180}},
        // Both arcs run clockwise; the heads are computed from their ends.
        {"Cycle arrows", 0, 0, {37.98f, 77.43f}, 0.01f},
        {"Cycle arrows", 0, 535, {100, 34}, 0.01f},
        {"Cycle arrows", 0, 1070, {162.02f, 77.43f}, 0.01f},
        {"Cycle arrows", 1, 0, {145.67f, 64.26f}, 0.01f},
        {"Cycle arrows", 1, 1, {162.02f, 77.43f}, 0.01f},
        {"Cycle arrows", 1, 2, {165.94f, 56.80f}, 0.01f},
        {"Cycle arrows", 2, 0, {162.02f, 122.57f}, 0.01f},
        {"Cycle arrows", 2, 535, {100, 166}, 0.01f},
        {"Cycle arrows", 2, 1070, {37.98f, 122.57f}, 0.01f},
        {"Cycle arrows", 3, 0, {54.33f, 135.74f}, 0.01f},
        {"Cycle arrows", 3, 1, {37.98f, 122.57f}, 0.01f},
        {"Cycle arrows", 3, 2, {34.06f, 143.20f}, 0.01f},
    };
    test::expect_named_points(points);
}

TEST(ArrowsDrawings, EveryHeadFollowsTheArrowheadRule) {
    // Wings 0.6 × s either side of the axis, s behind the tip along the arrow's direction u.
    const float root13 = std::sqrt(13.0f);
    const struct {
        std::string_view name;
        std::size_t stroke;
        Vec2 tip;
        float s;
        Vec2 u;
    } heads[] = {
        {"Curved arrow", 1, {174, 62}, 22, {0.9261f, 0.3773f}},
        {"Double arrow", 1, {180, 100}, 24, {1, 0}},
        {"Double arrow", 2, {20, 100}, 24, {-1, 0}},
        {"Zigzag arrow", 1, {172, 37}, 24, {2 / root13, -3 / root13}},
        {"Four-way arrows", 4, {100, 20}, 18, {0, -1}},
        {"Four-way arrows", 5, {100, 180}, 18, {0, 1}},
        {"Four-way arrows", 6, {20, 100}, 18, {-1, 0}},
        {"Four-way arrows", 7, {180, 100}, 18, {1, 0}},
        {"Bent arrow", 1, {166, 150}, 22, {1, 0}},
    };
    for (const auto& h : heads) {
        SCOPED_TRACE(::testing::Message() << h.name << " stroke " << h.stroke);
        const Vec2 base{h.tip.x - h.s * h.u.x, h.tip.y - h.s * h.u.y};
        // The direction turned by a right angle and scaled. For the tip (180, 100) with s = 24 and
        // u = (1, 0), the base is (156, 100) and the side (0, 14.4), so the wings are (156, 114.4)
        // and (156, 85.6).
        const Vec2 side{-h.u.y * 0.6f * h.s, h.u.x * 0.6f * h.s};
        const NamedPoint wings[] = {
            {h.name, h.stroke, 0, {base.x + side.x, base.y + side.y}, 0.01f},
            {h.name, h.stroke, 1, h.tip},
            {h.name, h.stroke, 2, {base.x - side.x, base.y - side.y}, 0.01f},
        };
        test::expect_named_points(wings);
    }
}

TEST(ArrowsDrawings, CycleArrowsArePointSymmetric) {
    const LibraryItem* cycle = find_drawing("Cycle arrows");
    ASSERT_NE(cycle, nullptr);
    ASSERT_EQ(cycle->strokes.size(), 4u);
    // Strokes 0 and 1 are an arc and its head, 2 and 3 the same turned half round (100, 100).
    // Opposite points therefore add up to 200 on both axes: 37.98 + 162.02 and 77.43 + 122.57 for
    // the first ones.
    for (std::size_t k = 0; k < 2; ++k) {
        const PenStroke& a = cycle->strokes[k];
        const PenStroke& b = cycle->strokes[k + 2];
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].x + b[i].x, 200, 1e-3f) << k << " " << i;
            EXPECT_NEAR(a[i].y + b[i].y, 200, 1e-3f) << k << " " << i;
        }
    }
}

TEST(ArrowsDrawings, FourWayArrowsReturnToTheCentreForEachShaft) {
    // All four shafts leave the centre: the pen travels 78 units back each time.
    const LibraryItem* four_way = find_drawing("Four-way arrows");
    ASSERT_NE(four_way, nullptr);
    // The first shaft has no way back before it, so the count starts at 1. The expected pause is a
    // third of the way back: 78 / 3 = 26.
    for (std::size_t k = 1; k <= 3; ++k)
        EXPECT_NEAR(four_way->timing.pauses[k], 26.0f, 1e-4f) << k;
}

}  // namespace
}  // namespace tav
