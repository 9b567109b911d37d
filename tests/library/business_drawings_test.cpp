#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::DrawingShape;
using test::NamedPoint;

constexpr std::size_t circle = 2752;
constexpr std::size_t rounded = 2757;

TEST(BusinessDrawings, ElevenDrawingsInTableOrderWithTheirPointCounts) {
    const std::vector<DrawingShape> table = {
        {"Briefcase", {rounded, 4, 2, 5}, {rounded}, 0},
        {"Pie chart", {circle, 2, 2, 2}, {920}},
        {"Line graph", {3, 5, circle, circle, circle, circle, circle, 3}, {}},
        {"Money bag", {61, 7, 2, 25, 25, 25, 2}, {61}, 0},
        {"Calendar", {5, 2, 2, 2, 2, 2, 2, 2, 2, 3}, {5}},
        {"Document", {6, 3, 2, 2, 2, 2}, {6}, 0},
        {"Presentation", {5, 2, 2, 2, 5, 5, 5, 2, 2}, {5}, 0},
        {"Megaphone", {5, 5, 1377, 4, 2, 2, 2}, {5}, 0},
        {"Hourglass", {2, 2, 5, 5}, {4, 4}},
        {"Shopping cart", {5, 5, circle, circle}, {5}, 1},  // the basket, drawn second
        {"Price tag", {6, circle, 2, 2}, {6}, 0},
    };
    test::expect_group(table, "Business");
    for (const DrawingShape& shape : table) {
        // The category is given, not derived from the name.
        EXPECT_EQ(make_library_item(shape.name, {}, {}).category, "Symbols") << shape.name;
    }
}

TEST(BusinessDrawings, NamedPoints) {
    const NamedPoint named[] = {
        {"Briefcase", false, 0, 0, {162, 66}},
        {"Briefcase", false, 0, -1, {162, 66}},
        {"Pie chart", false, 0, 0, {100, 24}},
        {"Pie chart", false, 2, -1, {165.8f, 138}},
        {"Pie chart", false, 3, -1, {34.2f, 138}},
        {"Pie chart", true, 0, 0, {100, 100}},
        {"Pie chart", true, 0, 1, {100, 24}},
        {"Pie chart", true, 0, 918, {165.8179f, 138}},
        {"Pie chart", true, 0, -1, {100, 100}},
        {"Line graph", false, 1, 0, {40, 150}},
        {"Line graph", false, 1, -1, {170, 55}},
        // The dots, left to right along the line, each from its top point.
        {"Line graph", false, 2, 0, {40, 145}},
        {"Line graph", false, 3, 0, {75, 110}},
        {"Line graph", false, 4, 0, {105, 125}},
        {"Line graph", false, 5, 0, {140, 75}},
        {"Line graph", false, 6, 0, {170, 50}},
        // The arrowhead, barb, tip, barb, with its tip beyond the last dot.
        {"Line graph", false, 7, 0, {170.6225f, 65.4156f}},
        {"Line graph", false, 7, 1, {176, 50}},
        {"Line graph", false, 7, 2, {159.8674f, 52.5095f}},
        {"Money bag", false, 0, 0, {100, 76}},
        {"Money bag", false, 0, 15, {162, 128}},
        {"Money bag", false, 0, 30, {100, 180}},
        {"Money bag", false, 0, -1, {100, 76}},
        {"Money bag", false, 3, 0, {116, 112}},
        {"Money bag", false, 3, 1, {114.3507f, 110.8889f}},
        {"Money bag", false, 4, 1, {87.1667f, 117.1597f}},
        {"Money bag", false, 5, 1, {113.1493f, 141.2847f}},
        {"Money bag", false, 5, -1, {84, 144}},
        {"Calendar", true, 0, 2, {166, 76}},
        {"Megaphone", false, 2, 0, {132, 46}},
        {"Megaphone", false, 2, 688, {144, 100}},
        {"Megaphone", false, 2, -1, {132, 154}},
        {"Hourglass", true, 0, 0, {62, 34}},
        {"Hourglass", true, 1, 0, {100, 104}},
        {"Shopping cart", false, 2, 0, {82, 150}},
        {"Price tag", false, 1, 0, {70, 91}},
    };
    test::expect_named_points(named);
}

TEST(BusinessDrawings, SliceEdgeAndDollarCurvesMeetWhereTheyShould) {
    const LibraryItem* pie = find_drawing("Pie chart");
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->strokes.size(), 4u);
    ASSERT_EQ(pie->fills.size(), 1u);
    ASSERT_EQ(pie->fills[0].size(), 920u);
    // The slice edge ends on the circle, just right of the spoke's rounded end.
    EXPECT_NEAR(pie->fills[0][918].x - pie->strokes[2].back().x, 0.0179f, 1e-3f);

    const LibraryItem* bag = find_drawing("Money bag");
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->strokes.size(), 7u);
    // Each curve of the S ends exactly where the next begins.
    EXPECT_EQ(bag->strokes[3].back(), bag->strokes[4].front());
    EXPECT_EQ(bag->strokes[4].back(), bag->strokes[5].front());
}

}  // namespace
}  // namespace tav
