#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::circle;
using test::copy_of;
using test::DrawingRow;
using test::NamedPoint;
using test::PenPause;

TEST(NatureDrawings, FollowTheTechDrawingsInOrderWithTheirShapes) {
    const DrawingRow rows[] = {
        {"Flower",
         "Nature",
         {circle, circle, circle, circle, circle, circle, circle, 2, 25, 25},
         {copy_of(6)}},
        {"Mountains", "Nature", {4, 4, 5}, {copy_of(0), copy_of(1)}},
        {"Leaf", "Nature", {81, 2, 2, 2, 2}, {copy_of(0)}},
        {"Raindrop", "Nature", {1837, 383}, {copy_of(0)}},
        {"Moon", "Nature", {1835, 1040, 9}, {}},
        {"Snowflake", "Nature", std::vector<std::size_t>(15, 2), {}},
        {"Planet", "Nature", {circle, 61}, {copy_of(0)}},
        {"Lightning", "Nature", {8}, {6, 5}},
        {"Potted plant", "Nature", {5, 2, 25, 25, 25, 25}, {copy_of(0)}},
    };
    const std::size_t first = test::expect_group(rows);

    // Flower, Leaf, Moon and Planet would be "Symbols" by name alone; the catalogue files them
    // under their group. Before them come the Tech drawings (or earlier groups), after them Car.
    const std::span<const LibraryItem> items = drawing_library();
    ASSERT_LT(first + std::size(rows), items.size());
    if (first > 0) {
        EXPECT_LT(test::category_rank(items[first - 1].category), test::category_rank("Nature"));
    }
    EXPECT_EQ(items[first + std::size(rows)].name, "Car");
}

TEST(NatureDrawings, PointsLieWhereTheShapesPutThem) {
    // Strokes and points counted from 0.
    const NamedPoint points[] = {
        // Petals from the right one clockwise, each starting at its top.
        {"Flower", 0, 0, {130, 54}},
        {"Flower", 1, 0, {115, 79.9808f}},
        {"Flower", 2, 0, {85, 79.9808f}},
        {"Flower", 3, 0, {70, 54}},
        {"Flower", 4, 0, {85, 28.0192f}},
        {"Flower", 5, 0, {115, 28.0192f}},
        {"Flower", 6, 0, {100, 57}},
        {"Flower", 7, 1, {100, 188}},
        {"Flower", 8, 0, {100, 160}},
        {"Flower", 8, 12, {127.5f, 140}},
        {"Flower", 8, 24, {150, 140}},
        {"Flower", 9, 12, {127.5f, 155}},
        {"Flower", 9, 24, {100, 160}},
        {"Mountains", 0, 1, {82, 52}},
        {"Mountains", 2, 4, {100, 86}},
        // The outline is 80 wide at mid-height and pinched towards the tips.
        {"Leaf", 0, 0, {100, 22}},
        {"Leaf", 0, 10, {116.5843f, 44.8457f}},
        {"Leaf", 0, 20, {140, 100}},
        {"Leaf", 0, 30, {116.5843f, 155.1543f}},
        {"Leaf", 0, 40, {100, 178}},
        {"Leaf", 0, 60, {60, 100}},
        {"Leaf", 0, 80, {100, 22}},
        {"Leaf", 1, 1, {100, 192}},  // the midrib reaches past the lower tip
        {"Leaf", 4, 1, {124, 120}},
        {"Raindrop", 0, 0, {100, 22}},
        {"Raindrop", 0, 1, {143.3013f, 103}},
        {"Raindrop", 0, 918, {100, 178}},
        {"Raindrop", 0, 1835, {56.6987f, 103}},
        {"Raindrop", 0, 1836, {100, 22}},
        {"Raindrop", 1, 0, {89.7394f, 156.1908f}},
        {"Raindrop", 1, 382, {71.8092f, 138.2606f}},
        // The two edges do not meet.
        {"Moon", 0, 0, {136, 162.3538f}},
        {"Moon", 0, 917, {28, 100}},
        {"Moon", 0, 1834, {136, 37.6462f}},
        {"Moon", 1, 0, {119.0220f, 166.7572f}},
        {"Moon", 1, 1039, {119.0220f, 33.2428f}},
        {"Moon", 2, 0, {150, 50}},
        {"Moon", 2, 1, {152.8284f, 57.1716f}},
        {"Moon", 2, 6, {140, 60}},
        {"Moon", 2, 8, {150, 50}},
        {"Snowflake", 0, 0, {24, 100}},
        {"Snowflake", 0, 1, {176, 100}},
        {"Snowflake", 1, 0, {62, 34.1821f}},
        {"Snowflake", 1, 1, {138, 165.8179f}},
        {"Snowflake", 2, 0, {138, 34.1821f}},
        {"Snowflake", 2, 1, {62, 165.8179f}},
        {"Snowflake", 3, 0, {152, 100}},
        {"Snowflake", 3, 1, {166.8560f, 89.8364f}},
        {"Snowflake", 4, 0, {152, 100}},
        {"Snowflake", 4, 1, {166.8560f, 110.1636f}},
        {"Snowflake", 9, 0, {48, 100}},  // the arm pointing left
        {"Snowflake", 9, 1, {33.1440f, 110.1636f}},
        {"Snowflake", 10, 1, {33.1440f, 89.8364f}},
        {"Planet", 0, 0, {100, 54}},
        // The ring's long axis rises to the right.
        {"Planet", 1, 0, {181.7909f, 73.4245f}},
        {"Planet", 1, 15, {106.7984f, 120.9232f}},
        {"Planet", 1, 30, {18.2091f, 126.5755f}},
        {"Planet", 1, 45, {93.2016f, 79.0768f}},
        {"Planet", 1, 60, {181.7909f, 73.4245f}},
        {"Lightning", 0, 4, {78, 186}},
        {"Potted plant", 0, 2, {124, 184}},
        {"Potted plant", 1, 1, {100, 60}},
        {"Potted plant", 2, 24, {56, 56}},
        {"Potted plant", 5, 0, {146, 36}},
        {"Potted plant", 5, 24, {100, 80}},
    };
    test::expect_named_points(points);

    // Leaf edges are drawn from one end to the other and join exactly at both.
    const struct {
        std::string_view drawing;
        std::size_t first_edge;
    } leaves[] = {{"Flower", 8}, {"Potted plant", 2}, {"Potted plant", 4}};
    for (const auto& leaf : leaves) {
        SCOPED_TRACE(testing::Message() << leaf.drawing << ", stroke " << leaf.first_edge);
        const LibraryItem* item = find_drawing(leaf.drawing);
        ASSERT_NE(item, nullptr);
        const PenStroke& first = item->strokes[leaf.first_edge];
        const PenStroke& second = item->strokes[leaf.first_edge + 1];
        EXPECT_EQ(first.back(), second.front());
        EXPECT_EQ(second.back(), first.front());
    }
}

TEST(NatureDrawings, BoltIsFilledAsTwoConvexPieces) {
    // The bolt is filled as two convex pieces that share the edge from (96,108) to (110,82).
    const LibraryItem* bolt = find_drawing("Lightning");
    ASSERT_NE(bolt, nullptr);
    const std::vector<PenStroke> pieces = {
        {{112, 16}, {134, 16}, {110, 82}, {96, 108}, {56, 108}, {112, 16}},
        {{96, 108}, {110, 82}, {150, 82}, {78, 186}, {96, 108}}};
    ASSERT_EQ(bolt->fills.size(), pieces.size());
    for (std::size_t f = 0; f < pieces.size(); ++f) {
        ASSERT_EQ(bolt->fills[f].size(), pieces[f].size());
        for (std::size_t i = 0; i < pieces[f].size(); ++i) {
            EXPECT_NEAR(bolt->fills[f][i].x, pieces[f][i].x, 1e-3f) << f << ", " << i;
            EXPECT_NEAR(bolt->fills[f][i].y, pieces[f][i].y, 1e-3f) << f << ", " << i;
        }
    }
}

TEST(NatureDrawings, PenPausesFollowTheStrokeOrder) {
    // A third of the jump from the previous stroke's end, at least 8.
    const PenPause pauses[] = {
        {"Flower", 1, 10},           // petal to petal, 30 apart
        {"Mountains", 1, 26.6667f},  // along the foot from one peak to the other
        {"Mountains", 2, 30.5869f},  // up to the snow line
        {"Leaf", 1, 8},              // the midrib starts where the outline ends
        {"Moon", 2, 11.7400f},       // from the inner edge's end to the sparkle
        {"Snowflake", 1, 43.8786f},  // diameter to diameter
        {"Snowflake", 3, 37.1663f},  // from the last diameter to the first arm
        {"Snowflake", 4, 8},         // back down the branch to the arm
        {"Snowflake", 14, 8},
    };
    test::expect_pen_pauses(pauses);
}

}  // namespace
}  // namespace tav
