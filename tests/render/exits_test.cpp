/*
 * Checks how an item leaves the view: by fading, shrinking, sliding away or being erased. Each
 * test starts from a resting pose, lets apply_exit change it in place for a progress e from 0 to
 * 1, and compares the transform and clip with values worked out by hand. An exit builds on what
 * the pose already holds, so scale and alpha multiply and clips intersect. The item is 100 by 50,
 * centred on (500, 300), and y grows downward.
 */
#include "render/exits.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "tests/render/effect_fixture.h"

namespace tav::exits_test {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
// The view's diagonal plus the item's: far enough to leave the view.
const float reach = std::hypot(1920.0f, 1080.0f) + std::hypot(100.0f, 50.0f);
// Each component of a unit vector along a diagonal, so that diagonal slides go as far as straight
// ones.
const float half = std::sqrt(0.5f);

// Runs one exit on a fresh resting pose. The angle matters just to SlideOutAngle, and its default
// of 45 is a direction no other default shares.
ItemPose leave(Exit exit, float e, Motion motion = Motion::Calm, Vec2 anchor = {0.5f, 0.5f},
               float exit_angle = 45.0f, float rotation = 0.0f) {
    const ItemGeometry item = test::effect_item(rotation);
    ItemPose pose = resting_pose(item);
    Element element = test::element_of(Drawing{});
    element.exit = exit;
    element.exit_angle = exit_angle;
    element.anchor = anchor;
    apply_exit(pose, item, element, e, motion);
    return pose;
}

// Fading follows 3e² - 2e³, so a quarter of the way gives 0.1875 - 0.03125 = 0.15625 of the fade.
// Shrinking follows 1 - e³, hence 0.875 halfway, and stops at 0.01 so that the scale never reaches
// zero. A progress of 0 or NaN must leave the pose at rest; since NaN compares false with
// everything, a guard written as e <= 0 would let it through.
TEST(Exits, FadeAndShrink) {
    const struct {
        Exit exit;
        float e;
        float scale;
        float alpha;
    } cases[] = {
        {Exit::FadeOut, 0.5f, 1, 0.5f},
        {Exit::FadeOut, 0.25f, 1, 1 - 0.15625f},
        {Exit::ShrinkOut, 0.5f, 0.875f, 1},
        {Exit::ShrinkOut, 0.9999f, 0.01f, 1},  // never below 0.01
        {Exit::ShrinkOut, 3.0f, 0.01f, 1},     // beyond 1 acts as 1
        {Exit::Stay, 0.5f, 1, 1},
        {Exit::Stay, 0.99f, 1, 1},
        {Exit::FadeOut, 0.0f, 1, 1},  // not started
        {Exit::FadeOut, std::numeric_limits<float>::quiet_NaN(), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.exit) << " at " << c.e);
        const ItemPose pose = leave(c.exit, c.e);
        EXPECT_NEAR(pose.transform.scale, c.scale, 1e-4f);
        EXPECT_NEAR(pose.transform.alpha, c.alpha, 1e-6f);
        EXPECT_EQ(pose.transform.centre, (Vec2{500, 300}));
        EXPECT_FALSE(pose.clip);
        EXPECT_FALSE(pose.tip);
    }
}

// Sends one pose through two exits in turn. The shrink takes the scale from 1.2 to 1.05 and the
// fade halves the alpha from 0.5 to 0.25; an exit that assigned its value would lose what an
// entrance or emphasis had set.
TEST(Exits, FadingAndShrinkingMultiplyWhatCameBefore) {
    const ItemGeometry item = test::effect_item();
    ItemPose pose = resting_pose(item);
    pose.transform.scale = 1.2f;
    pose.transform.alpha = 0.5f;
    Element element = test::element_of(Drawing{});
    element.exit = Exit::ShrinkOut;
    apply_exit(pose, item, element, 0.5f, Motion::Calm);
    element.exit = Exit::FadeOut;
    apply_exit(pose, item, element, 0.5f, Motion::Calm);
    EXPECT_NEAR(pose.transform.scale, 1.2f * 0.875f, 1e-6f);
    EXPECT_NEAR(pose.transform.alpha, 0.25f, 1e-6f);
}

// The share of the way `reach` that the item has moved along each slide's direction.
TEST(Exits, SlidesWindUpThenLeave) {
    // The share is e³ less a pull back that depends on the motion and is gone by e = 1. At 0.15
    // the cube is 0.003375; Bouncy takes off 0.072, so the share is -0.0686 and the item moves
    // about 159 to the right before it leaves to the left. Calm has no pull back. For
    // SlideOutAngle, 0 degrees points right and angles grow clockwise, so 45 is down and to the
    // right and -90 is up.
    const struct {
        Exit exit;
        float e;
        Motion motion;
        float exit_angle;
        Vec2 direction;
        float share;
    } cases[] = {
        {Exit::SlideOut, 0.5f, Motion::Calm, 0, {-1, 0}, 0.125f},
        // Bouncy first pulls back against the direction: 6.86 % to the right.
        {Exit::SlideOut, 0.15f, Motion::Bouncy, 0, {-1, 0}, 0.003375f - 0.072f},
        {Exit::SlideOut, 0.15f, Motion::Lively, 0, {-1, 0}, 0.003375f - 0.03f},
        {Exit::SlideOut, 1.0f, Motion::Bouncy, 0, {-1, 0}, 1},
        {Exit::SlideOut, 2.0f, Motion::Calm, 0, {-1, 0}, 1},
        {Exit::SlideOutRight, 1.0f, Motion::Calm, 0, {1, 0}, 1},
        {Exit::SlideOutUp, 1.0f, Motion::Calm, 0, {0, -1}, 1},
        {Exit::SlideOutDown, 1.0f, Motion::Calm, 0, {0, 1}, 1},
        {Exit::SlideOutUpLeft, 1.0f, Motion::Calm, 0, {-half, -half}, 1},
        {Exit::SlideOutUpRight, 1.0f, Motion::Calm, 0, {half, -half}, 1},
        {Exit::SlideOutDownLeft, 1.0f, Motion::Calm, 0, {-half, half}, 1},
        {Exit::SlideOutDownRight, 1.0f, Motion::Calm, 0, {half, half}, 1},
        {Exit::SlideOutAngle, 1.0f, Motion::Calm, 45, {half, half}, 1},
        {Exit::SlideOutAngle, 1.0f, Motion::Calm, -90, {0, -1}, 1},
        {Exit::SlideOutAngle, 0.5f, Motion::Calm, 180, {-1, 0}, 0.125f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << enum_name(c.exit) << " " << enum_name(c.motion) << " at " << c.e);
        const ItemPose pose = leave(c.exit, c.e, c.motion, {0.5f, 0.5f}, c.exit_angle);
        test::expect_near(pose.transform.centre, Vec2{500, 300} + c.direction * (c.share * reach),
                          0.01f);
        EXPECT_EQ(pose.transform.scale, 1.0f);
        EXPECT_EQ(pose.transform.alpha, 1.0f);
        EXPECT_FALSE(pose.clip);
    }
}

// An anchor at or close to the centre names no side, and the item then drops straight down
// whatever its turn. Otherwise the direction turns with the item: the right side, turned a
// quarter, points down. The corner (0, 0) gives an even diagonal although the item is twice as
// wide as high, so the direction comes from the anchor's fractions and not from lengths in pixels.
TEST(Exits, TowardTheAnchorTurnedWithTheItem) {
    const struct {
        Vec2 anchor;
        float rotation;
        Vec2 direction;
    } cases[] = {
        {{0.5f, 0.5f}, 0, {0, 1}},  // no anchor side: downward
        {{0.52f, 0.48f}, 1.0f, {0, 1}}, {{1, 0.5f}, 0, {1, 0}},
        {{1, 0.5f}, pi / 2, {0, 1}},    {{0, 0}, 0, {-half, -half}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.anchor.x << ", " << c.anchor.y << " turned " << c.rotation);
        const ItemPose pose = leave(Exit::TowardAnchor, 1, Motion::Calm, c.anchor, 0, c.rotation);
        test::expect_near(pose.transform.centre, Vec2{500, 300} + c.direction * reach, 0.01f);
    }
}

// The erased box is the turned item's bounds grown by 6: (444, 269) to (556, 331) unturned.
TEST(Exits, EraseClipsFromTheSideOppositeTheAnchor) {
    // The clip is the part still visible. At e = 0.25 the eased share is 0.15625, so 17.5 of the
    // 112 width is gone and the left edge stands at 461.5. A centred anchor acts like one on the
    // right. Turned a quarter, the box is 62 wide and 112 high, and the left half still goes
    // first.
    const struct {
        Vec2 anchor;
        float e;
        float rotation;
        gfx::Rect shown;
    } cases[] = {
        {{0.5f, 0.5f}, 0.5f, 0, {{500, 269}, {556, 331}}},  // only the right half left
        {{0.9f, 0.6f}, 0.5f, 0, {{500, 269}, {556, 331}}},
        {{0.1f, 0.5f}, 0.5f, 0, {{444, 269}, {500, 331}}},
        {{0.5f, 1.0f}, 0.5f, 0, {{444, 300}, {556, 331}}},  // the top half gone
        {{0.5f, 0.0f}, 0.5f, 0, {{444, 269}, {556, 300}}},
        {{0.5f, 0.5f}, 0.25f, 0, {{444 + 0.15625f * 112, 269}, {556, 331}}},
        {{0.5f, 0.5f}, 0.5f, pi / 2, {{500, 244}, {531, 356}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.x << ", " << c.anchor.y << " at " << c.e);
        const ItemPose pose = leave(Exit::Erase, c.e, Motion::Calm, c.anchor, 0, c.rotation);
        ASSERT_TRUE(pose.clip);
        test::expect_near(*pose.clip, c.shown);
        EXPECT_EQ(pose.transform.centre, (Vec2{500, 300}));
        EXPECT_FALSE(pose.tip);
    }
    // An erase during a wipe keeps only what both show.
    const ItemGeometry item = test::effect_item();
    // The erase alone would show x from 500 to 556 and the wipe shows 445 to 520, so 500 to 520 is
    // left; vertically the narrower wipe, 271 to 329, decides.
    ItemPose wiped = resting_pose(item);
    wiped.clip = gfx::Rect{{445, 271}, {520, 329}};
    Element erased = test::element_of(Drawing{});
    erased.exit = Exit::Erase;
    apply_exit(wiped, item, erased, 0.5f, Motion::Calm);
    test::expect_near(*wiped.clip, {{500, 271}, {520, 329}});
}

}  // namespace
}  // namespace tav::exits_test
