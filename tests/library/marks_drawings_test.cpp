#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_groups_p.h"
#include "library/drawing_library.h"
#include "library/drawing_row_checks.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

TEST(MarksDrawings, ComeInTableOrderAfterTheShapesAndEndTheCatalogue) {
    const std::vector<std::string_view> names = {
        "Squiggle underline", "Scribble circle", "Cross mark", "Tick",         "Brackets",
        "Highlighter",        "Attention lines", "Hand arrow", "Loop scribble"};
    EXPECT_EQ(group_names(add_marks_drawings), names);
    const std::size_t first = catalogue_index(names.front());
    EXPECT_EQ(catalogue_index("Database") + 1, first);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(catalogue_index(names[i]), first + i) << names[i];
    EXPECT_EQ(drawing_library().back().name, "Loop scribble");
}

TEST(MarksDrawings, StrokesFillsAndPenTiming) {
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
    for (const DrawingRow& row : rows)
        expect_drawing(row);
    EXPECT_EQ(make_library_item("Tick", {}, {}).category, "Symbols");
}

TEST(MarksDrawings, NamedPoints) {
    const NamedPoint points[] = {
        // The wave swings down first, about a base line sloping from y 110 to y 102.
        {"Squiggle underline", Region::stroke, 0, 1, {16, 110}},
        {"Squiggle underline", Region::stroke, 0, 6, {37, 112.54f}, 0.01f},
        {"Squiggle underline", Region::stroke, 0, 11, {58, 103}},
        {"Squiggle underline", Region::stroke, 0, 21, {100, 106}},
        {"Squiggle underline", Region::stroke, 0, 31, {142, 109}},
        {"Squiggle underline", Region::stroke, 0, 41, {184, 102}},
        {"Squiggle underline", Region::stroke, 1, 1, {30, 130}},
        {"Squiggle underline", Region::stroke, 1, 13, {100, 123}},
        {"Squiggle underline", Region::stroke, 1, 25, {170, 126}},
        // The scribble loop overlaps at its ends.
        {"Scribble circle", Region::stroke, 0, 1, {166.63f, 69.61f}, 0.01f},
        {"Scribble circle", Region::stroke, 0, 81, {184.49f, 108.74f}, 0.01f},
        // Both bars are drawn from their upper ends.
        {"Cross mark", Region::stroke, 0, 1, {40, 40}},
        {"Cross mark", Region::stroke, 0, 25, {160, 164}},
        {"Cross mark", Region::stroke, 1, 1, {162, 36}},
        {"Cross mark", Region::stroke, 1, 25, {42, 160}},
        {"Tick", Region::stroke, 0, 1, {30, 104}},
        {"Tick", Region::stroke, 0, 25, {76, 158}},
        {"Tick", Region::stroke, 1, 1, {76, 158}},
        {"Tick", Region::stroke, 1, 25, {176, 36}},
        {"Brackets", Region::stroke, 0, 1, {58, 24}},
        {"Brackets", Region::stroke, 0, 4, {58, 176}},
        {"Brackets", Region::stroke, 1, 1, {142, 24}},
        {"Brackets", Region::stroke, 1, 4, {142, 176}},
        // The band is 46 high at the left end and 48 at the right, about a line it does not draw.
        {"Highlighter", Region::stroke, 0, 1, {16, 104}},
        {"Highlighter", Region::stroke, 0, 2, {184, 100}},
        {"Highlighter", Region::fill, 0, 1, {16, 82}},
        {"Highlighter", Region::fill, 0, 2, {184, 76}},
        {"Highlighter", Region::fill, 0, 3, {184, 124}},
        {"Highlighter", Region::fill, 0, 4, {16, 128}},
        {"Highlighter", Region::fill, 0, 5, {16, 82}},
        // The shaft ends short of the lopsided head's tip.
        {"Hand arrow", Region::stroke, 0, 1, {20, 160}},
        {"Hand arrow", Region::stroke, 0, 13, {62.5f, 72.5f}},
        {"Hand arrow", Region::stroke, 0, 25, {150, 50}},
        {"Hand arrow", Region::stroke, 1, 1, {124, 30}},
        {"Hand arrow", Region::stroke, 1, 2, {152, 50}},
        {"Hand arrow", Region::stroke, 1, 3, {126, 74}},
        {"Loop scribble", Region::stroke, 0, 1, {44, 100}},
        {"Loop scribble", Region::stroke, 0, 46, {100, 70}},
        {"Loop scribble", Region::stroke, 0, 91, {156, 100}},
    };
    for (const NamedPoint& p : points)
        expect_point(p);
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
            {"Attention lines",
             Region::stroke,
             k,
             1,
             {100 + rays[k].inner * d.x, 140 + rays[k].inner * d.y}},
            {"Attention lines",
             Region::stroke,
             k,
             2,
             {100 + rays[k].outer * d.x, 140 + rays[k].outer * d.y}},
        };
        for (const NamedPoint& p : ends)
            expect_point(p);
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
