/*
 * Checks the nine People drawings as the catalogue holds them: the whole group in one table of
 * names, stroke sizes and fills, then single points, then the shapes that a few points would not
 * settle. Drawings are looked up by name and only read. What ties the tests together is the
 * numbering of strokes and points: a stroke added or moved in a drawing shifts the indices in the
 * point table and in the direct strokes[...] lookups alike.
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

// Right after the 21 classic drawings.
constexpr std::size_t first_people_item = 21;

TEST(PeopleDrawings, FollowTheClassicsInOrderWithTheirStrokesAndFills) {
    // The third column is the point count of each stroke, in drawing order. A full circle has 2752
    // points and a shorter arc fewer: 613 is a sweep of 80 degrees, 1071 one of 140 and 995 one of
    // 130.
    const DrawingRow rows[] = {
        {"Waving person", "People", {2752, 2, 2, 3, 3, 613}, {copy_of(0)}},
        {"Pointing person", "People", {2752, 2, 2, 3, 3, 3}, {copy_of(0)}},
        {"Thinking person", "People", {2752, 2, 3, 2, 3, 2752, 2752, 31}, {copy_of(0)}},
        {"Celebrating person", "People", {2752, 2, 2, 2, 3, 11, 11}, {copy_of(0)}},
        // The name alone would give "Symbols"; the group makes it "People".
        {"Team",
         "People",
         {2752, 2, 3, 3, 2752, 2, 3, 3, 2752, 2, 3, 3},
         {copy_of(0), copy_of(4), copy_of(8)}},
        {"Happy face", "People", {2752, 2752, 2752, 1071}, {copy_of(0)}},
        {"Sad face", "People", {2752, 2752, 2752, 995}, {copy_of(0)}},
        {"Surprised face", "People", {2752, 2752, 2752, 2752}, {copy_of(0)}},
        // Fist first, then thumb.
        {"Thumbs up", "People", {2757, 2757, 2, 2, 5}, {copy_of(1), copy_of(0)}},
    };
    // The returned position of the first row is checked too, so a drawing slipped in before the
    // group fails here even if the nine rows themselves still match.
    EXPECT_EQ(test::expect_group(rows), first_people_item);
}

TEST(PeopleDrawings, NamedPoints) {
    // Each row is drawing, stroke, point and expected place, with both indices counted from 0, so
    // the last point of the 613-point arc is 612. Pinning both ends of an arc also fixes its
    // direction: the happy mouth runs from right to left, the sad one from left to right.
    const NamedPoint points[] = {
        {"Waving person", 0, 0, {100, 22}},  // the builder's head
        {"Waving person", 2, 0, {100, 80}},
        {"Waving person", 2, 1, {72, 112}},
        {"Waving person", 3, 2, {146, 22}},
        {"Waving person", 4, 0, {76, 185}},  // the builder's legs after the arms
        {"Waving person", 5, 0, {153, 9.8756f}},
        {"Waving person", 5, 612, {159.1557f, 26.7883f}},
        {"Pointing person", 2, 1, {168, 78}},
        {"Pointing person", 3, 0, {100, 82}},
        {"Pointing person", 5, 1, {184, 78}},
        {"Thinking person", 2, 2, {92, 62}},
        {"Thinking person", 5, 0, {140, 17}},
        {"Thinking person", 6, 0, {158, 5}},
        {"Thinking person", 7, 0, {180, -10}},  // above the box, kept as it is
        {"Thinking person", 7, 15, {180, 10}},
        {"Thinking person", 7, 30, {180, -10}},
        {"Celebrating person", 3, 1, {134, 40}},
        {"Happy face", 0, 0, {100, 24}},
        {"Happy face", 1, 0, {72, 75}},
        {"Happy face", 2, 0, {128, 75}},
        {"Happy face", 3, 0, {139.4671f, 116.6287f}},
        {"Happy face", 3, 1070, {60.5329f, 116.6287f}},
        {"Sad face", 3, 0, {67.3729f, 148.1667f}},
        {"Sad face", 3, 994, {132.6271f, 148.1667f}},
        {"Surprised face", 3, 0, {100, 121}},
        {"Surprised face", 3, 2751, {100, 121}},
        {"Thumbs up", 0, 0, {84, 28}},
        {"Thumbs up", 0, 688, {98, 42}},
        {"Thumbs up", 1, 0, {122, 92}},
        {"Thumbs up", 1, 1377, {122, 170}},
        {"Thumbs up", 2, 1, {118, 118}},
        {"Thumbs up", 3, 0, {62, 144}},
        {"Thumbs up", 4, 2, {160, 166}},
    };
    test::expect_named_points(points);
}

TEST(PeopleDrawings, ThinkingEllipseRunsClockwiseFromItsTop) {
    const LibraryItem* thinking = find_drawing("Thinking person");
    ASSERT_NE(thinking, nullptr);
    // The last stroke of the drawing. Its 31 points are 30 steps with the start repeated at the
    // end, which puts point 15 straight opposite the start.
    const PenStroke& ellipse = thinking->strokes[7];
    ASSERT_EQ(ellipse.size(), 31u);
    // Leaving the top towards larger x is clockwise, because y grows downwards.
    EXPECT_GT(ellipse[1].x, ellipse[0].x);
    // No point may lie higher than the start at y -10, so the ellipse begins exactly at its top.
    EXPECT_NEAR(std::ranges::min(ellipse, {}, &Vec2::y).y, -10, 1e-3f);
}

TEST(PeopleDrawings, CelebrationStarsBeginAtTheirTopTips) {
    // Only the right half of each star is listed, from the top tip to the inner corner straight
    // below it. The first has its centre at (46, 22) with radii 12 and 5, so it goes from y 10 to
    // y 27; the second has its centre at (158, 20) with radii 10 and 4, so it goes from y 10 to y
    // 24.
    const struct {
        std::size_t stroke;
        std::vector<Vec2> first_points;
    } stars[] = {
        {5,
         {{46, 10},
          {48.9389f, 17.9549f},
          {57.4127f, 18.2918f},
          {50.7553f, 23.5451f},
          {53.0534f, 31.7082f},
          {46, 27}}},
        {6,
         {{158, 10},
          {160.3511f, 16.7639f},
          {167.5106f, 16.9098f},
          {161.8042f, 21.2361f},
          {163.8779f, 28.0902f},
          {158, 24}}},
    };
    const LibraryItem* celebrating = find_drawing("Celebrating person");
    ASSERT_NE(celebrating, nullptr);
    for (const auto& star : stars) {
        SCOPED_TRACE(star.stroke);
        const PenStroke& points = celebrating->strokes[star.stroke];
        // Five tips, five inner corners and the repeated start. The check is fatal because the
        // fixed indices below rely on it.
        ASSERT_EQ(points.size(), 11u);
        for (std::size_t i = 0; i < star.first_points.size(); ++i)
            test::expect_near(points[i], star.first_points[i], 1e-4f);
        test::expect_near(points[10], points[0], 1e-5f);
    }
}

// Each figure drawn whole, left to right: head, body, arms, legs.
TEST(PeopleDrawings, TeamFiguresAreScaledAboutTheirCentreLines) {
    // The outer figures are the middle one at 0.8 of its size. Widths shrink about each figure's
    // own x, so arms reaching 20 reach 16; heights become 0.8 y + 14, so the neck goes from 54 to
    // 57.2 and the hip from 114 to 105.2. The feet are the exception: they stay at y 180, so all
    // three stand on one ground line.
    const struct {
        Vec2 head_centre;
        float head_radius;
        PenStroke body;
        PenStroke arms;
        PenStroke legs;
    } figures[] = {
        {{50, 46},
         11.2f,
         {{50, 57.2f}, {50, 105.2f}},
         {{34, 89.2f}, {50, 69.2f}, {66, 89.2f}},
         {{37.2f, 180}, {50, 105.2f}, {62.8f, 180}}},
        {{100, 40},
         14,
         {{100, 54}, {100, 114}},
         {{80, 94}, {100, 69}, {120, 94}},
         {{84, 180}, {100, 114}, {116, 180}}},
        {{150, 46},
         11.2f,
         {{150, 57.2f}, {150, 105.2f}},
         {{134, 89.2f}, {150, 69.2f}, {166, 89.2f}},
         {{137.2f, 180}, {150, 105.2f}, {162.8f, 180}}},
    };
    const LibraryItem* team = find_drawing("Team");
    ASSERT_NE(team, nullptr);
    ASSERT_EQ(team->strokes.size(), 12u);
    for (std::size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const auto& figure = figures[f];
        // Figure f owns strokes 4f to 4f + 3, the head first.
        const PenStroke& head = team->strokes[4 * f];
        ASSERT_EQ(head.size(), 2752u);
        // The start, roughly each quarter turn, and the end. Measuring the distance to the centre
        // avoids having to know the exact angle of each sample.
        for (const std::size_t i : {0uz, 688uz, 1376uz, 2064uz, 2751uz}) {
            const Vec2 p = head[i];
            EXPECT_NEAR(std::hypot(p.x - figure.head_centre.x, p.y - figure.head_centre.y),
                        figure.head_radius, 1e-3f);
        }
        // The radius alone would accept a circle begun anywhere, so the start is pinned to the
        // top.
        test::expect_near(head[0],
                          {figure.head_centre.x, figure.head_centre.y - figure.head_radius});
        // The order must match strokes 4f + 1 to 4f + 3, as the loop pairs them by position.
        const PenStroke* limbs[] = {&figure.body, &figure.arms, &figure.legs};
        for (std::size_t s = 0; s < 3; ++s) {
            const PenStroke& stroke = team->strokes[4 * f + 1 + s];
            ASSERT_EQ(stroke.size(), limbs[s]->size());
            for (std::size_t i = 0; i < stroke.size(); ++i)
                test::expect_near(stroke[i], (*limbs[s])[i]);
        }
    }
    // The pen lifts from a right foot to the next head's top.
    test::expect_near(team->strokes[3].back(), {62.8f, 180});
    // The middle head's top is its centre height 40 less its radius 14.
    test::expect_near(team->strokes[4].front(), {100, 26});
}

}  // namespace
}  // namespace tav
