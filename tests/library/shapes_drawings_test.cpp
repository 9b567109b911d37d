#include <cmath>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

#include "library/drawing_groups_p.h"
#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::DrawingRow;
using test::NamedPoint;

TEST(ShapesDrawings, ComeBetweenTheArrowsAndTheMarksInOrderWithTheirStrokesFillsAndTiming) {
    // "Circle" is made by its name, which alone would make it a symbol. Its 2750 turns of 0.13
    // degrees each lie at the resolution of a 32-bit arc cosine near 1, so its total carries
    // their rounding: a few hundredths more leeway.
    const DrawingRow rows[] = {
        {"Rectangle", "Shapes", {5}, {5}, 544.0f},
        {"Rounded box", "Shapes", {2757}, {2757}, 508.32f},
        {"Circle", "Shapes", {2752}, {2752}, 518.54f, 0.1f},
        {"Triangle", "Shapes", {4}, {4}, 521.71f},
        {"Diamond", "Shapes", {5}, {5}, 495.86f},
        {"Hexagon", "Shapes", {7}, {7}, 515.0f},
        {"Thought bubble", "Shapes", {121, 2752, 2752}, {121}, 945.36f},
        {"Ribbon banner", "Shapes", {5, 6, 6}, {5}, 830.34f},
        {"Starburst", "Shapes", {29}, {29}, 1114.98f},
        {"Database", "Shapes", {61, 2, 2, 1377, 1377}, {5, 61}, 1051.46f},
    };
    const std::size_t first = test::expect_group(rows);
    EXPECT_EQ(test::group_names(add_shapes_drawings), test::row_names(rows));
    EXPECT_EQ(test::catalogue_index("Bent arrow") + 1, first);
    EXPECT_EQ(test::catalogue_index("Squiggle underline"), first + std::size(rows));
    EXPECT_EQ(make_library_item("Circle", {}, {}).category, "Symbols");
}

TEST(ShapesDrawings, FilledShapesFillTheOutlineTheyDraw) {
    // Every shape fills a copy of its first stroke; the database fills its body first, then
    // the top rim.
    for (const std::string_view name : test::group_names(add_shapes_drawings)) {
        SCOPED_TRACE(name);
        const LibraryItem* item = find_drawing(name);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->fills.empty());
        EXPECT_EQ(item->fills.back(), item->strokes.front());
    }
    const LibraryItem* database = find_drawing("Database");
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->fills.front(),
              (PenStroke{{34, 46}, {166, 46}, {166, 156}, {34, 156}, {34, 46}}));
}

TEST(ShapesDrawings, NamedPoints) {
    const NamedPoint points[] = {
        // The rounded box runs clockwise from the right end of its top edge.
        {"Rounded box", 0, 0, {148, 46}},
        {"Rounded box", 0, 688, {174, 72}},
        {"Rounded box", 0, 689, {174, 128}},
        {"Rounded box", 0, 1377, {148, 154}},
        {"Rounded box", 0, 1378, {52, 154}},
        {"Rounded box", 0, 2066, {26, 128}},
        {"Rounded box", 0, 2067, {26, 72}},
        {"Rounded box", 0, 2755, {52, 46}},
        {"Rounded box", 0, 2756, {148, 46}},
        {"Circle", 0, 0, {100, 24}},
        {"Circle", 0, 688, {176, 100}, 0.05f},
        {"Circle", 0, 2751, {100, 24}},
        // The hexagon's second corner is the lower right one.
        {"Hexagon", 0, 0, {180, 100}},
        {"Hexagon", 0, 1, {140, 169.282f}},
        {"Hexagon", 0, 4, {60, 30.718f}},
        // The cloud bulges at the top and at its sides, touches the plain ellipse between.
        {"Thought bubble", 0, 0, {100, 25.76f}, 0.01f},
        {"Thought bubble", 0, 30, {187.36f, 84}, 0.01f},
        {"Thought bubble", 0, 60, {100, 142.24f}, 0.01f},
        {"Thought bubble", 0, 90, {12.64f, 84}, 0.01f},
        {"Thought bubble", 0, 120, {100, 25.76f}, 0.01f},
        {"Thought bubble", 1, 0, {60, 146}},
        {"Thought bubble", 2, 0, {40, 175}},
        // The ribbon's tails start on the band's sides and end on its lower edge.
        {"Ribbon banner", 1, 0, {36, 84}},
        {"Ribbon banner", 1, 1, {8, 84}},
        {"Ribbon banner", 1, 5, {52, 126}},
        {"Ribbon banner", 2, 0, {164, 84}},
        {"Ribbon banner", 2, 1, {192, 84}},
        {"Ribbon banner", 2, 5, {148, 126}},
        {"Starburst", 0, 0, {100, 14}},
        {"Starburst", 0, 1, {113.80f, 39.55f}, 0.01f},
        {"Starburst", 0, 2, {137.31f, 22.52f}, 0.01f},
        {"Starburst", 0, 28, {100, 14}},
        // The top rim passes the front, the left end and the back; the rims below run from
        // right to left through their lowest points.
        {"Database", 0, 0, {166, 46}},
        {"Database", 0, 15, {100, 66}},
        {"Database", 0, 30, {34, 46}},
        {"Database", 0, 45, {100, 26}},
        {"Database", 0, 60, {166, 46}},
        {"Database", 3, 0, {166, 156}},
        {"Database", 3, 688, {100, 176}},
        {"Database", 3, 1376, {34, 156}},
        {"Database", 4, 0, {166, 100}},
        {"Database", 4, 688, {100, 120}},
        {"Database", 4, 1376, {34, 100}},
    };
    test::expect_named_points(points);
}

TEST(ShapesDrawings, OutlinesRunClockwise) {
    // Shoelace sum in screen coordinates (y down): positive for clockwise outlines.
    for (const std::string_view name : {"Rounded box", "Circle", "Hexagon", "Thought bubble",
                                        "Starburst", "Triangle", "Diamond", "Rectangle"}) {
        SCOPED_TRACE(name);
        const LibraryItem* item = find_drawing(name);
        ASSERT_NE(item, nullptr);
        const PenStroke& outline = item->strokes.front();
        double twice_area = 0;
        for (std::size_t i = 0; i + 1 < outline.size(); ++i)
            twice_area +=
                double(outline[i].x) * outline[i + 1].y - double(outline[i + 1].x) * outline[i].y;
        EXPECT_GT(twice_area, 0);
    }
}

TEST(ShapesDrawings, ThoughtCloudStaysBetweenItsEllipses) {
    // Between the plain ellipse of semi-axes 78, 52 and the one 12 % larger.
    const LibraryItem* bubble = find_drawing("Thought bubble");
    ASSERT_NE(bubble, nullptr);
    for (const Vec2 p : bubble->strokes.front()) {
        const float dx = (p.x - 100) / 78;
        const float dy = (p.y - 84) / 52;
        const float k = std::sqrt(dx * dx + dy * dy);
        EXPECT_GE(k, 1.0f - 1e-4f);
        EXPECT_LE(k, 1.12f + 1e-4f);
    }
}

}  // namespace
}  // namespace tav
