#include <algorithm>
#include <cmath>
#include <iterator>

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

TEST(MarksDrawings, EndTheCatalogueAfterTheShapesInOrderWithTheirStrokesFillsAndTiming) {
    // "Tick" is made by its name, which alone would make it a symbol.
    const DrawingRow rows[] = {
        {"Squiggle underline", "Marks", {41, 25}, {}, 419.23f},
        {"Scribble circle", "Marks", {81}, {}, 535.17f},
        {"Cross mark", "Marks", {25, 25}, {}, 398.89f},
        {"Tick", "Marks", {25, 25}, {}, 255.84f},
        {"Brackets", "Marks", {4, 4}, {}, 519.89f},
        {"Highlighter", "Marks", {2}, {5}, 173.05f},
        {"Attention lines", "Marks", {2, 2, 2, 2, 2}, {}, 270.93f},
        {"Hand arrow", "Marks", {25, 3}, {}, 301.37f},
        {"Loop scribble", "Marks", {91}, {}, 634.89f},
    };
    const std::size_t first = test::expect_group(rows);
    EXPECT_EQ(test::group_names(add_marks_drawings), test::row_names(rows));
    EXPECT_EQ(test::catalogue_index("Database") + 1, first);
    EXPECT_EQ(drawing_library().back().name, "Loop scribble");
    EXPECT_EQ(make_library_item("Tick", {}, {}).category, "Symbols");
}

TEST(MarksDrawings, NamedPoints) {
    const NamedPoint points[] = {
        // The wave swings down first, about a base line sloping from y 110 to y 102.
        {"Squiggle underline", 0, 0, {16, 110}},
        {"Squiggle underline", 0, 5, {37, 112.54f}, 0.01f},
        {"Squiggle underline", 0, 10, {58, 103}},
        {"Squiggle underline", 0, 20, {100, 106}},
        {"Squiggle underline", 0, 30, {142, 109}},
        {"Squiggle underline", 0, 40, {184, 102}},
        {"Squiggle underline", 1, 0, {30, 130}},
        {"Squiggle underline", 1, 12, {100, 123}},
        {"Squiggle underline", 1, 24, {170, 126}},
        // The scribble loop overlaps at its ends.
        {"Scribble circle", 0, 0, {166.63f, 69.61f}, 0.01f},
        {"Scribble circle", 0, 80, {184.49f, 108.74f}, 0.01f},
        // Both bars are drawn from their upper ends.
        {"Cross mark", 0, 0, {40, 40}},
        {"Cross mark", 0, 24, {160, 164}},
        {"Cross mark", 1, 0, {162, 36}},
        {"Cross mark", 1, 24, {42, 160}},
        {"Tick", 0, 0, {30, 104}},
        {"Tick", 0, 24, {76, 158}},
        {"Tick", 1, 0, {76, 158}},
        {"Tick", 1, 24, {176, 36}},
        {"Brackets", 0, 0, {58, 24}},
        {"Brackets", 0, 3, {58, 176}},
        {"Brackets", 1, 0, {142, 24}},
        {"Brackets", 1, 3, {142, 176}},
        // The band is 46 high at the left end and 48 at the right, about a line it does not draw.
        {"Highlighter", 0, 0, {16, 104}},
        {"Highlighter", 0, 1, {184, 100}},
        {"Highlighter", in_fill(0), 0, {16, 82}},
        {"Highlighter", in_fill(0), 1, {184, 76}},
        {"Highlighter", in_fill(0), 2, {184, 124}},
        {"Highlighter", in_fill(0), 3, {16, 128}},
        {"Highlighter", in_fill(0), 4, {16, 82}},
        // The shaft ends short of the lopsided head's tip.
        {"Hand arrow", 0, 0, {20, 160}},
        {"Hand arrow", 0, 12, {62.5f, 72.5f}},
        {"Hand arrow", 0, 24, {150, 50}},
        {"Hand arrow", 1, 0, {124, 30}},
        {"Hand arrow", 1, 1, {152, 50}},
        {"Hand arrow", 1, 2, {126, 74}},
        {"Loop scribble", 0, 0, {44, 100}},
        {"Loop scribble", 0, 45, {100, 70}},
        {"Loop scribble", 0, 90, {156, 100}},
    };
    test::expect_named_points(points);
}

TEST(MarksDrawings, AttentionLinesFanUpwardsFromBelowTheCentre) {
    // Rays about (100, 140), inner point first, the long ones from radius 40 to 84 and the
    // short ones from 48 to 74.
    const struct {
        float degrees;
        float inner;
        float outer;
    } rays[] = {{210, 40, 84}, {240, 48, 74}, {270, 40, 84}, {300, 48, 74}, {330, 40, 84}};
    for (std::size_t k = 0; k < std::size(rays); ++k) {
        const float a = rays[k].degrees * radians_per_degree;
        const Vec2 d{std::cos(a), std::sin(a)};
        const NamedPoint ends[] = {
            {"Attention lines", k, 0, {100 + rays[k].inner * d.x, 140 + rays[k].inner * d.y}},
            {"Attention lines", k, 1, {100 + rays[k].outer * d.x, 140 + rays[k].outer * d.y}},
        };
        test::expect_named_points(ends);
    }
}

TEST(MarksDrawings, PenTravelAndShapesOfTheStrokes) {
    // The tick's long arm starts where the short one ends: the smallest pause.
    const LibraryItem* tick = find_drawing("Tick");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->timing.pauses[1], 8.0f);

    // The looping line rises to y 70 at its middle; it runs backwards only in the lower half
    // of its turns.
    const LibraryItem* loop = find_drawing("Loop scribble");
    ASSERT_NE(loop, nullptr);
    const PenStroke& line = loop->strokes[0];
    int backwards = 0;
    float highest = line[0].y;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        highest = std::min(highest, line[i + 1].y);
        if (line[i + 1].x < line[i].x) {
            ++backwards;
            EXPECT_GT(line[i].y, 100.0f) << i;
            EXPECT_GT(line[i + 1].y, 100.0f) << i;
        }
    }
    EXPECT_GT(backwards, 0);
    EXPECT_NEAR(highest, 70.0f, 1e-3f);
}

}  // namespace
}  // namespace tav
