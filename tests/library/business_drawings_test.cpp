/*
 * Compares the business drawings of the built-in catalogue with values written out here. The first
 * test holds a table of rows against an unbroken run of catalogue items, the second looks up
 * single points by drawing, stroke or fill, and index, and the third compares ends of lines that
 * should meet. The tests share nothing but the catalogue. Stroke order matters throughout, because
 * rows, point indices and copy_of all count strokes from 0.
 */
#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::circle;
using test::copy_of;
using test::DrawingRow;
using test::in_fill;
using test::last_point;
using test::NamedPoint;
using test::rounded_box;

// A plain number in the fill list checks only the size of a fill, while copy_of(k) demands the
// very points of stroke k. So {4, 4} for the hourglass means two fills of four points each.
TEST(BusinessDrawings, ElevenDrawingsInTableOrderWithTheirPointCounts) {
    const DrawingRow rows[] = {
        {"Briefcase", "Business", {rounded_box, 4, 2, 5}, {copy_of(0)}},
        {"Pie chart", "Business", {circle, 2, 2, 2}, {920}},
        {"Line graph", "Business", {3, 5, circle, circle, circle, circle, circle, 3}, {}},
        {"Money bag", "Business", {61, 7, 2, 25, 25, 25, 2}, {copy_of(0)}},
        {"Calendar", "Business", {5, 2, 2, 2, 2, 2, 2, 2, 2, 3}, {5}},
        {"Document", "Business", {6, 3, 2, 2, 2, 2}, {copy_of(0)}},
        {"Presentation", "Business", {5, 2, 2, 2, 5, 5, 5, 2, 2}, {copy_of(0)}},
        {"Megaphone", "Business", {5, 5, 1377, 4, 2, 2, 2}, {copy_of(0)}},
        {"Hourglass", "Business", {2, 2, 5, 5}, {4, 4}},
        // The basket, drawn second, is filled.
        {"Shopping cart", "Business", {5, 5, circle, circle}, {copy_of(1)}},
        {"Price tag", "Business", {6, circle, 2, 2}, {copy_of(0)}},
    };
    // The returned catalogue index is ignored, so the group may start anywhere as long as its rows
    // stay together.
    test::expect_group(rows);
    for (const DrawingRow& row : rows) {
        // The category is given, not derived from the name.
        EXPECT_EQ(make_library_item(row.name, {}, {}).category, "Symbols") << row.name;
    }
}

// The numbers follow from simple shapes. The money bag's outline has 60 steps, so points 0, 15 and
// 30 are its top, right and bottom. A dot of radius 5 round the line's start (40, 150) has its top
// point at (40, 145).
TEST(BusinessDrawings, NamedPoints) {
    const NamedPoint named[] = {
        {"Briefcase", 0, 0, {162, 66}},
        {"Briefcase", 0, last_point, {162, 66}},
        {"Pie chart", 0, 0, {100, 24}},
        {"Pie chart", 2, last_point, {165.8f, 138}},
        {"Pie chart", 3, last_point, {34.2f, 138}},
        {"Pie chart", in_fill(0), 0, {100, 100}},
        {"Pie chart", in_fill(0), 1, {100, 24}},
        {"Pie chart", in_fill(0), 918, {165.8179f, 138}},
        {"Pie chart", in_fill(0), last_point, {100, 100}},
        {"Line graph", 1, 0, {40, 150}},
        {"Line graph", 1, last_point, {170, 55}},
        // The dots, left to right along the line, each from its top point.
        {"Line graph", 2, 0, {40, 145}},
        {"Line graph", 3, 0, {75, 110}},
        {"Line graph", 4, 0, {105, 125}},
        {"Line graph", 5, 0, {140, 75}},
        {"Line graph", 6, 0, {170, 50}},
        // The arrowhead, barb, tip, barb, with its tip beyond the last dot.
        {"Line graph", 7, 0, {170.6225f, 65.4156f}},
        {"Line graph", 7, 1, {176, 50}},
        {"Line graph", 7, 2, {159.8674f, 52.5095f}},
        {"Money bag", 0, 0, {100, 76}},
        {"Money bag", 0, 15, {162, 128}},
        {"Money bag", 0, 30, {100, 180}},
        {"Money bag", 0, last_point, {100, 76}},
        {"Money bag", 3, 0, {116, 112}},
        {"Money bag", 3, 1, {114.3507f, 110.8889f}},
        {"Money bag", 4, 1, {87.1667f, 117.1597f}},
        {"Money bag", 5, 1, {113.1493f, 141.2847f}},
        {"Money bag", 5, last_point, {84, 144}},
        {"Calendar", in_fill(0), 2, {166, 76}},
        {"Megaphone", 2, 0, {132, 46}},
        {"Megaphone", 2, 688, {144, 100}},
        {"Megaphone", 2, last_point, {132, 154}},
        {"Hourglass", in_fill(0), 0, {62, 34}},
        {"Hourglass", in_fill(1), 0, {100, 104}},
        {"Shopping cart", 2, 0, {82, 150}},
        {"Price tag", 1, 0, {70, 91}},
    };
    test::expect_named_points(named);
}

TEST(BusinessDrawings, SliceEdgeAndDollarCurvesMeetWhereTheyShould) {
    const LibraryItem* pie = find_drawing("Pie chart");
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->strokes.size(), 4u);
    ASSERT_EQ(pie->fills.size(), 1u);
    // The slice is the centre, 918 arc points and the centre again, 920 in all, which puts the
    // arc's end at index 918.
    ASSERT_EQ(pie->fills[0].size(), 920u);
    // The slice edge ends on the circle, just right of the spoke's rounded end.
    EXPECT_NEAR(pie->fills[0][918].x - pie->strokes[2].back().x, 0.0179f, 1e-3f);

    const LibraryItem* bag = find_drawing("Money bag");
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->strokes.size(), 7u);
    // Each curve of the S ends exactly where the next begins.
    EXPECT_EQ(bag->strokes[3].back(), bag->strokes[4].front());
    // The comparison is exact, with no tolerance, so neighbouring curves must share the same
    // floats at their joint.
    EXPECT_EQ(bag->strokes[4].back(), bag->strokes[5].front());
}

}  // namespace
}  // namespace tav
