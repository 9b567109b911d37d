/*
 * Checks two pure calculations against values worked by hand: the frame number made from a time in
 * seconds, and the mapping of board points to the screen through a viewport's rectangle, centre,
 * zoom and board width. Both are also given degenerate input.
 */
#include "render/paint_context.h"

#include <limits>

#include <gtest/gtest.h>

#include "render/board_viewport.h"
#include "tests/render/effect_fixture.h"

namespace tav {
namespace {

// Time times eight, rounded down: 0.249 s is 1.992, so frame 1. Negative and NaN times give 0;
// times too large for 32 bits stop at the highest value.
TEST(BoilFrame, EightFramesASecondHeldToThirtyTwoBits) {
    const struct {
        float seconds;
        uint32_t frame;
    } cases[] = {
        {0.0f, 0},
        {0.124f, 0},
        {0.125f, 1},
        {0.249f, 1},
        {0.25f, 2},
        {10.0f, 80},
        {-0.01f, 0},
        {-5.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e10f, 4294967295u},
        {std::numeric_limits<float>::infinity(), 4294967295u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boil_frame(c.seconds), c.frame) << c.seconds;
}

TEST(BoardViewport, MapsBoardPointsAboutTheCameraCentre) {
    const BoardViewport whole{.rect = {{0, 0}, {960, 540}}, .centre = {960, 540}};
    EXPECT_EQ(pixels_per_board_unit(whole), 0.5f);
    EXPECT_EQ(board_to_screen(whole, {960, 540}), (Vec2{480, 270}));
    EXPECT_EQ(board_to_screen(whole, {0, 0}), (Vec2{0, 0}));

    // Zoomed twice into a tall board shown in a rectangle away from the painter's origin.
    const BoardViewport zoomed{
        .rect = {{100, 50}, {640, 1010}}, .centre = {300, 400}, .zoom = 2, .board_width = 1080};
    EXPECT_EQ(pixels_per_board_unit(zoomed), 1.0f);
    // (310, 380) lies (10, -20) from the camera centre; at one pixel per unit, added to the
    // rectangle's middle (370, 530), that is (380, 510).
    test::expect_near(board_to_screen(zoomed, {310, 380}), {380, 510});

    // Without a usable width the scale is 0, so the point collapses onto the rectangle's middle.
    for (float width : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const BoardViewport flat{.rect = {{0, 0}, {960, 540}}, .board_width = width};
        EXPECT_EQ(pixels_per_board_unit(flat), 0.0f) << width;
        EXPECT_EQ(board_to_screen(flat, {123, 45}), (Vec2{480, 270})) << width;
    }
}

}  // namespace
}  // namespace tav
