/*
 * Checks where the pen waits off the view, to the right or, left-handed, to the left, and what
 * share of its way in the hand has covered at progress p.
 */
#include "render/hand_travel.h"

#include <gtest/gtest.h>

#include "tests/render/effect_fixture.h"

namespace tav {
namespace {

TEST(HandTravel, PenPointBesideAndBelowTheView) {
    // A tenth of the width beyond the side, a fifth of the height below: 1920 + 192 and 1080 +
    // 216.
    EXPECT_EQ(carry_pen_point({{0, 0}, {1920, 1080}}, false), (Vec2{2112, 1296}));
    EXPECT_EQ(carry_pen_point({{0, 0}, {1920, 1080}}, true), (Vec2{-192, 1296}));
    test::expect_near(carry_pen_point({{100, 50}, {300, 150}}, false), {320, 170});
    test::expect_near(carry_pen_point({{100, 50}, {300, 150}}, true), {80, 170});
}

TEST(HandTravel, InOverTheFirstEightPercentOutOverTheLastSix) {
    // At 0.02 a quarter of the way in has passed, eased: 3 × 0.25² − 2 × 0.25³ = 0.15625.
    const struct {
        float p;
        float k;
    } cases[] = {
        {0.0f, 0.0f},  {0.04f, 0.5f}, {0.02f, 0.15625f}, {0.08f, 1.0f}, {0.5f, 1.0f},
        {0.94f, 1.0f}, {0.97f, 0.5f}, {1.0f, 0.0f},      {1.5f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(hand_travel(c.p), c.k, 1e-5f) << c.p;
}

}  // namespace
}  // namespace tav
