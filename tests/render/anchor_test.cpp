#include "render/anchor.h"

#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "tests/render/effect_fixture.h"

namespace tav::anchor_test {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

TEST(Anchor, DirectionFromTheCentreTurnedWithTheItem) {
    const struct {
        Vec2 anchor;
        float angle;
        std::optional<Vec2> direction;
    } cases[] = {
        {{0.52f, 0.5f}, 0.3f, std::nullopt},  // within 0.05 of the centre
        {{0.5f, 0.5f}, 0.0f, std::nullopt},
        {{0.5f, 0.54f}, 0.0f, std::nullopt},
        {{std::numeric_limits<float>::quiet_NaN(), 0.5f}, 0.0f, std::nullopt},
        {{1.0f, 0.5f}, 0.0f, Vec2{1, 0}},
        {{0.5f, 0.0f}, pi / 2, Vec2{1, 0}},  // up, a quarter turn clockwise
        {{0.0f, 0.5f}, pi, Vec2{1, 0}},
        {{1.0f, 1.0f}, 0.0f, Vec2{0.70710678f, 0.70710678f}},
        {{0.5f, 0.56f}, 0.0f, Vec2{0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.x << ", " << c.anchor.y << " at " << c.angle);
        const std::optional<Vec2> d = anchor_direction(c.anchor, c.angle);
        ASSERT_EQ(d.has_value(), c.direction.has_value());
        if (d) test::expect_near(*d, *c.direction, 1e-6f);
    }
}

TEST(Anchor, SideOfTheLargerOffset) {
    const struct {
        Vec2 anchor;
        std::optional<WipeEdge> side;
    } cases[] = {
        {{0.8f, 0.55f}, WipeEdge::Right},  {{0.52f, 0.2f}, WipeEdge::Top},
        {{0.5f, 0.5f}, std::nullopt},      {{0.54f, 0.46f}, std::nullopt},
        {{0.25f, 0.75f}, WipeEdge::Left},  // a tie goes to left or right
        {{0.75f, 0.75f}, WipeEdge::Right}, {{0.5f, 1.0f}, WipeEdge::Bottom},
        {{0.5f, 0.56f}, WipeEdge::Bottom}, {{0.0f, 0.5f}, WipeEdge::Left},
    };
    for (const auto& c : cases)
        EXPECT_EQ(anchor_side(c.anchor), c.side) << c.anchor.x << ", " << c.anchor.y;
}

TEST(Anchor, ScaleAndExtraTurnPivotOnTheAnchor) {
    const Size size{100, 50};
    const struct {
        const char* what;
        ItemTransform transform;
        float own_rotation;
        Vec2 anchor;
        Vec2 centre;
    } cases[] = {
        // Shrinks towards its bottom-left corner (450, 325), which stays in place.
        {"half size, bottom-left", {.centre = {500, 300}, .scale = 0.5f}, 0, {0, 1}, {475, 312.5f}},
        {"half size, centre", {.centre = {500, 300}, .scale = 0.5f}, 0, {0.5f, 0.5f}, {500, 300}},
        // Within 0.01 painter units of the centre: no pivot.
        {"tiny offset", {.centre = {500, 300}, .scale = 0.5f}, 0, {0.50005f, 0.5f}, {500, 300}},
        {"unscaled, own turn only",
         {.centre = {500, 300}, .rotation = 1.0f},
         1.0f,
         {0, 1},
         {500, 300}},
        // A half turn more about the right edge's middle (550, 300).
        {"half turn, right", {.centre = {500, 300}, .rotation = pi}, 0, {1, 0.5f}, {600, 300}},
        // Its own quarter turn puts the right edge's middle below the centre, at (500, 350);
        // doubling the size about that point lifts the centre to (500, 250).
        {"double, turned a quarter",
         {.centre = {500, 300}, .scale = 2, .rotation = pi / 2},
         pi / 2,
         {1, 0.5f},
         {500, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::expect_near(pivoted_centre(c.transform, c.own_rotation, c.anchor, size), c.centre);
    }
    // A zero-size item has nothing to pivot on.
    const ItemTransform shrunk{.centre = {500, 300}, .scale = 0.5f};
    EXPECT_EQ(pivoted_centre(shrunk, 0, {0, 1}, {0, 0}), (Vec2{500, 300}));
}

}  // namespace
}  // namespace tav::anchor_test
