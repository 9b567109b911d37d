/*
 * Checks how a hand's own coordinates become board coordinates, first for a list of points and
 * then for an ellipse walked in steps. The first test compares with points worked out by hand
 * under a turned and scaled frame; the second recomputes each point from the ellipse's formula
 * under a plain one. Both copy a base frame and set only `mirrored`, so the two hands differ in
 * nothing else.
 */
#include "render/hand_outline.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/base/vec2_near.h"

namespace tav {
namespace {

// Turned a quarter: the hand's x runs down the board, its y to the left; twice the size.
const HandFrame quarter_turn{
    .axis_u = {0, 1}, .scale = 2, .axis_v = {-1, 0}, .mirrored = false, .origin = {300, 200}};

TEST(HandOutline, MapsThroughTheHandsFrame) {
    const std::vector<Vec2> points = {{0, 0}, {10, 0}, {0, 5}, {-3, 4}};
    const struct {
        const char* what;
        bool mirrored;
        // Each point is origin + scale * (x * axis_u + y * axis_v): (-3, 4) gives (300 - 8, 200 -
        // 6) = (292, 194). Mirroring comes after the turn and negates the board's x offset, not
        // the hand's x, so the same point lands on (308, 194).
        std::vector<Vec2> board;
    } cases[] = {
        {"right hand", false, {{300, 200}, {300, 220}, {290, 200}, {292, 194}}},
        {"left hand: x about the origin flips",
         true,
         {{300, 200}, {300, 220}, {310, 200}, {308, 194}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HandFrame frame = quarter_turn;
        frame.mirrored = c.mirrored;
        const std::vector<Vec2> board = hand_points_to_board(frame, points);
        ASSERT_EQ(board.size(), c.board.size());
        for (std::size_t i = 0; i < board.size(); ++i)
            test::expect_near(board[i], c.board[i]);
    }
    EXPECT_TRUE(hand_points_to_board(quarter_turn, {}).empty());
}

// Step k of the ellipse is at the angle 2π k / 32; steps 0 to 8 are the first quarter turn.
TEST(HandOutline, StepsAThirtySecondOfATurn) {
    // Unturned and at scale 1, so only the ellipse, the mirroring and the origin show: step 0 is
    // at (100 + 40, 50 + 20) = (140, 70), or (60, 70) when mirrored.
    const HandFrame plain{
        .axis_u = {1, 0}, .scale = 1, .axis_v = {0, 1}, .mirrored = false, .origin = {100, 50}};
    const struct {
        const char* what;
        bool mirrored;
        int32_t first;
        // Exclusive. Steps may start below 0 and run past 32, so -4 to 36 gives 40 points, some of
        // them repeated; an end at or before `first` gives none.
        int32_t end;
    } cases[] = {
        {"first quarter", false, 0, 8},    {"first quarter, left hand", true, 0, 8},
        {"round the back", false, -4, 36}, {"none", false, 5, 5},
        {"backwards", false, 8, 0},
    };
    const Vec2 centre{10, 20};
    const Vec2 radii{30, 15};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HandFrame frame = plain;
        frame.mirrored = c.mirrored;
        const std::vector<Vec2> outline = hand_outline(frame, centre, radii, c.first, c.end);
        ASSERT_EQ(outline.size(), static_cast<std::size_t>(std::max(c.end - c.first, 0)));
        for (int32_t k = c.first; k < c.end; ++k) {
            const double angle = k * 2 * 3.14159265358979 / 32;
            const double x = centre.x + radii.x * std::cos(angle);
            const Vec2 expected{static_cast<float>(100 + (c.mirrored ? -x : x)),
                                static_cast<float>(50 + centre.y + radii.y * std::sin(angle))};
            // The outline starts at step `first`, so step -4 is found at index 0.
            test::expect_near(outline[static_cast<std::size_t>(k - c.first)], expected, 1e-4f);
        }
    }
    // A whole turn does not repeat its first point.
    const std::vector<Vec2> whole = hand_outline(plain, centre, radii, 0, 32);
    // The last point is step 31, about 2.98 from step 0 on this ellipse; a repeated first point
    // would make the distance 0.
    EXPECT_GT(std::hypot(whole.back().x - whole.front().x, whole.back().y - whole.front().y), 1);
}

}  // namespace
}  // namespace tav
