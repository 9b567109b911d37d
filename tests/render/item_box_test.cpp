/*
 * Checks the two rectangles derived from an item's centre and size: item_box applies the scale and
 * ignores the rotation, while turned_bounds encloses the box after turning it and then adds a
 * margin.
 */
#include "render/item_box.h"

#include <numbers>

#include <gtest/gtest.h>

#include "tests/render/effect_fixture.h"

namespace tav::item_box_test {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

TEST(ItemBox, ScaledAboutTheCentreAndNeverTurned) {
    EXPECT_EQ(item_box({.centre = {500, 300}}, {100, 50}), (gfx::Rect{{450, 275}, {550, 325}}));
    // Half of 100 × 2 is 100 and half of 50 × 2 is 50, so x runs 400 to 600 and y 250 to 350.
    EXPECT_EQ(item_box({.centre = {500, 300}, .scale = 2, .rotation = 1}, {100, 50}),
              (gfx::Rect{{400, 250}, {600, 350}}));
}

TEST(ItemBox, BoundsOfTheTurnedBoxWithAMargin) {
    const struct {
        float angle;
        float margin;
        gfx::Rect bounds;
    } cases[] = {
        {0, 4, {{446, 271}, {554, 329}}},
        {pi / 2, 4, {{471, 246}, {529, 354}}},
        {-pi / 2, 0, {{475, 250}, {525, 350}}},
        {pi, 6, {{444, 269}, {556, 331}}},
        // 45°: each half extent is (100 + 50) / 2 × √½.
        {pi / 4, 0, {{500 - 53.033f, 300 - 53.033f}, {500 + 53.033f, 300 + 53.033f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        test::expect_near(turned_bounds({500, 300}, {100, 50}, c.angle, c.margin), c.bounds);
    }
}

}  // namespace
}  // namespace tav::item_box_test
