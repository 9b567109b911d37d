#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "tests/library/drawing_checks.h"

namespace tav {
namespace {

using test::copy_of;
using test::DrawingRow;
using test::last_point;
using test::NamedPoint;
using test::PenPause;

TEST(LearningDrawings, EveryDrawingInOrderWithItsStrokesAndFills) {
    // "Pencil", "Atom", "Flask" and "Brain" would be "Symbols" by name alone.
    const DrawingRow rows[] = {
        {"Open book", "Learning", {5, 5, 2, 2, 2, 2, 2, 2}, {copy_of(0), copy_of(1)}},
        {"Graduation cap", "Learning", {5, 2, 1377, 2, 3, 2752}, {copy_of(0)}},
        {"Pencil", "Learning", {6, 2, 2, 4}, {copy_of(0)}},
        {"Atom", "Learning", {61, 61, 61, 2752}, {copy_of(3)}},
        {"Flask", "Learning", {6, 2, 2, 2752, 2752}, {5}},
        {"Brain", "Learning", {121, 25, 25, 25}, {copy_of(0)}},
        {"Question mark", "Learning", {25, 25, 25, 2, 2752}, {copy_of(4)}},
    };
    const std::size_t first = test::expect_group(rows);
    // The Symbols drawings follow straight after.
    const std::span<const LibraryItem> catalogue = drawing_library();
    ASSERT_LT(first + std::size(rows), catalogue.size());
    EXPECT_EQ(catalogue[first + std::size(rows)].name, "Warning sign");
}

TEST(LearningDrawings, PointsOfTheLinesAndGeneratedCurves) {
    const NamedPoint table[] = {
        // Text lines of the book: the left ones fall towards the spine, the right ones rise.
        {"Open book", 2, 0, {40, 66}},
        {"Open book", 2, 1, {86, 72}},
        {"Open book", 3, 0, {114, 72}},
        {"Open book", 3, 1, {160, 66}},
        {"Open book", 7, 0, {114, 116}},
        {"Open book", 7, 1, {160, 110}},
        // The crown, a half ellipse under the board.
        {"Graduation cap", 2, 0, {148, 132}},
        {"Graduation cap", 2, 688, {100, 154}},
        {"Graduation cap", 2, last_point, {52, 132}},
        {"Graduation cap", 5, 0, {168, 140}},
        {"Graduation cap", 5, last_point, {168, 140}},
        {"Pencil", 0, 0, {44, 170}},
        {"Pencil", 0, last_point, {44, 170}},
        {"Pencil", 3, 1, {52, 150}},
        // Orbits at t = 0, π/2, π, 3π/2 and closing on the first point.
        {"Atom", 0, 0, {180, 100}},
        {"Atom", 0, 15, {100, 128}},
        {"Atom", 0, 60, {180, 100}},
        {"Atom", 1, 0, {140, 169.28f}},
        {"Atom", 1, 15, {75.75f, 114}},
        {"Atom", 1, 30, {60, 30.72f}},
        {"Atom", 1, 45, {124.25f, 86}},
        {"Atom", 1, 60, {140, 169.28f}},
        {"Atom", 2, 0, {140, 30.72f}},
        {"Atom", 2, 15, {124.25f, 114}},
        {"Atom", 2, 30, {60, 169.28f}},
        {"Atom", 2, 45, {75.75f, 86}},
        {"Atom", 2, 60, {140, 30.72f}},
        {"Atom", 3, 0, {100, 88}},
        {"Flask", 0, 0, {84, 26}},
        {"Flask", 0, last_point, {116, 26}},
        {"Flask", 3, 0, {92, 144}},
        {"Flask", 4, 0, {116, 138}},
        // The wavy outline from the top, clockwise; the folds through their middles.
        {"Brain", 0, 0, {100, 37.1f}},
        {"Brain", 0, 30, {172.6f, 100}},
        {"Brain", 0, 60, {100, 162.9f}},
        {"Brain", 0, 90, {27.4f, 100}},
        {"Brain", 0, 120, {100, 37.1f}},
        {"Brain", 1, 0, {100, 44}},
        {"Brain", 1, 12, {93, 100}},
        {"Brain", 1, last_point, {100, 156}},
        {"Brain", 2, 12, {71, 98}},
        {"Brain", 3, 12, {129, 98}},
        // The hook's parts meet end to end, and the stem starts where the hook ends.
        {"Question mark", 0, 0, {64, 64}},
        {"Question mark", 0, last_point, {104, 24}},
        {"Question mark", 1, 0, {104, 24}},
        {"Question mark", 1, last_point, {138, 64}},
        {"Question mark", 2, 0, {138, 64}},
        {"Question mark", 2, last_point, {104, 104}},
        {"Question mark", 3, 0, {104, 104}},
        {"Question mark", 4, 0, {104, 155}},
    };
    test::expect_named_points(table, 0.01f);
}

TEST(LearningDrawings, BrainOutlineBulgesEighteenTimes) {
    const LibraryItem* brain = find_drawing("Brain");
    ASSERT_NE(brain, nullptr);
    const PenStroke& outline = brain->strokes[0];
    // The radius in undistorted units swings between 66 and 74 with |sin 9θ|: a bulge at every
    // peak, one per 20° of the turn. Count the local maxima of the distance to the centre.
    const auto radius = [](Vec2 p) { return std::hypot((p.x - 100) / 1.1f, (p.y - 100) / 0.85f); };
    int bulges = 0;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 before = outline[i == 0 ? outline.size() - 2 : i - 1];
        if (radius(outline[i]) > radius(before) && radius(outline[i]) > radius(outline[i + 1]))
            ++bulges;
    }
    EXPECT_EQ(bulges, 18);
    EXPECT_NEAR(radius(outline[0]), 74, 1e-3);
}

TEST(LearningDrawings, FlaskFillsTheLiquidNotTheOpenGlass) {
    const LibraryItem* flask = find_drawing("Flask");
    ASSERT_NE(flask, nullptr);
    EXPECT_NE(flask->strokes[0].front(), flask->strokes[0].back());
    EXPECT_EQ(flask->strokes[2], (PenStroke{{60, 130}, {140, 130}}));
    EXPECT_EQ(flask->fills[0],
              (PenStroke{{60, 130}, {140, 130}, {160, 170}, {40, 170}, {60, 130}}));
}

TEST(LearningDrawings, PenPausesBetweenStrokes) {
    const PenPause table[] = {
        // A jump of length 0 gives the smallest pause.
        {"Question mark", 1, 8},
        {"Question mark", 2, 8},
        {"Question mark", 3, 8},
        {"Question mark", 4, 8},
        {"Open book", 1, 8},
        {"Open book", 2, 20.5372f},  // from the spine's top to the first text line
        {"Open book", 3, 9.3333f},
        {"Graduation cap", 2, 32},  // the crown starts on the far side
        {"Pencil", 3, 50.4028f},
        {"Atom", 3, 23.2886f},  // from where the last orbit closes to the nucleus's top
        {"Flask", 1, 13.3333f},
        {"Flask", 3, 16.6667f},
    };
    test::expect_pen_pauses(table);
}

}  // namespace
}  // namespace tav
