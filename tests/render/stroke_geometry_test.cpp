#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "render/point_to_board.h"
#include "render/stroke_direction_p.h"
#include "render/stroke_style.h"
#include "tests/base/vec2_near.h"

namespace tav {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The geometry here is checked closer than the shared default.
constexpr float close = 1e-4f;

void expect_near(Vec2 actual, Vec2 expected) {
    test::expect_near(actual, expected, close);
}

TEST(PointToBoard, DrawingBoxCentreLandsOnTheItem) {
    for (float angle : {0.0f, 0.3f, -2.0f, pi})
        for (float k : {0.5f, 1.1f, 7.0f})
            EXPECT_EQ(
                drawing_point_to_board({.centre = {640, 360}, .rotation = angle}, k, {100, 100}),
                (Vec2{640, 360}));
}

TEST(PointToBoard, ScalesAndTurnsClockwise) {
    struct Case {
        float angle;
        Vec2 point;
        Vec2 expected;
    };
    // Drawing (110, 100) is 10 units right of the centre; at 2 painter units per unit and a
    // quarter turn it points down the screen.
    const Case cases[] = {{0, {110, 100}, {20, 0}},
                          {pi / 2, {110, 100}, {0, 20}},
                          {pi, {110, 100}, {-20, 0}},
                          {pi / 2, {100, 90}, {20, 0}}};
    for (const Case& c : cases) {
        const Vec2 p =
            drawing_point_to_board({.centre = {500, 300}, .rotation = c.angle}, 2.0f, c.point);
        expect_near({p.x - 500, p.y - 300}, c.expected);
    }
    // Handwriting turns about its layout's origin.
    expect_near(
        text_point_to_board({.centre = {50, 50}, .rotation = pi / 2}, {10, 17}, 3.0f, {12, 17}),
        {50, 56});
    EXPECT_EQ(text_point_to_board({.centre = {50, 50}}, {10, 17}, 3.0f, {10, 17}), (Vec2{50, 50}));
}

TEST(StrokeStyle, DrawingAndTextLooks) {
    const StrokeStyle still = stroke_style(std::nullopt, 4, 2, 2);
    EXPECT_FALSE(still.wobble);
    EXPECT_FLOAT_EQ(still.end_width, 0.45f);
    EXPECT_TRUE(still.taper_start && still.taper_end);
    EXPECT_FALSE(text_stroke_style(std::nullopt, 4, 2, 2).wobble);

    const StrokeStyle drawing = stroke_style(3u, 4, 2, 2);
    ASSERT_TRUE(drawing.wobble);
    EXPECT_EQ(drawing.wobble->seed, 3u * 7919u + 2u * 104729u);
    EXPECT_FLOAT_EQ(drawing.wobble->amplitude, 0.32f * 4);
    EXPECT_FLOAT_EQ(drawing.wobble->wavelength, 38.0f * 2);

    const StrokeStyle text = text_stroke_style(3u, 4, 2, 2);
    ASSERT_TRUE(text.wobble);
    EXPECT_EQ(text.wobble->seed, 3u * 7919u + 2u * 7717u);
    EXPECT_FLOAT_EQ(text.wobble->amplitude, 0.3f * 4);
    EXPECT_FLOAT_EQ(text.wobble->wavelength, 30.0f * 2);
    EXPECT_FLOAT_EQ(text.end_width, 0.6f);
    EXPECT_TRUE(text.taper_start && text.taper_end);

    // The seed wraps in 32 bits.
    const uint32_t last_frame = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(stroke_style(last_frame, 4, 2, 5).wobble->seed, last_frame * 7919u + 5u * 104729u);
}

TEST(StrokeDirection, TangentAndSegmentOut) {
    struct Case {
        std::vector<Vec2> points;
        std::size_t k;
        Vec2 tangent;
        Vec2 out;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, 0, {2, 0}, {1, 0}},           // first point: first segment twice
        {{{0, 0}, {10, 0}}, 1, {2, 0}, {1, 0}},           // last point: last segment twice
        {{{0, 0}, {10, 0}, {10, 5}}, 1, {1, 1}, {0, 1}},  // a corner
        {{{0, 0}, {10, 0}, {0, 0}}, 1, {0, 0}, {-1, 0}},  // a hairpin cancels out
        {{{0, 0}, {0, 0}, {0, 3}}, 1, {0, 1}, {0, 1}},    // a zero segment adds nothing
        {{{0, 0}, {3, 4}, {3, 4}}, 2, {0, 0}, {0, 0}},    // ends on a zero segment
    };
    for (const Case& c : cases) {
        const StrokeDirection d = stroke_direction(c.points, c.k);
        expect_near(d.tangent, c.tangent);
        expect_near(d.out, c.out);
    }
}

}  // namespace
}  // namespace tav
