#include "render/entrances.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "tests/render/effect_fixture.h"

namespace tav::entrances_test {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

Element drawing_item() {
    return test::element_of(Drawing{"Cross"});
}

Element text_item() {
    return test::element_of(Text{"Hi", 40, "Clean"});
}

Element anchored(Vec2 anchor, float draw_secs = 1.0f) {
    Element element = drawing_item();
    element.anchor = anchor;
    element.draw_secs = draw_secs;
    return element;
}

ItemPose enter(Reveal reveal, float p, Motion motion = Motion::Calm, bool hand = false,
               const Element& element = drawing_item(), float rotation = 0.0f,
               bool left_handed = false) {
    return entrance_pose(test::effect_item(rotation), element, reveal, p, hand, motion,
                         left_handed);
}

TEST(Entrances, StagesAndTheTextEntrancesStandInWhereTheyCannotAct) {
    const struct {
        Kind kind;
        Reveal reveal;
        Reveal effective;
    } cases[] = {
        {Drawing{}, Reveal::Stages, Reveal::Draw},
        {Text{"a", 40, "Clean"}, Reveal::Stages, Reveal::Draw},
        {Image{}, Reveal::Stages, Reveal::Stages},
        {Image{}, Reveal::Typewriter, Reveal::Wipe},
        {Drawing{}, Reveal::WordByWord, Reveal::Wipe},
        {Vector{}, Reveal::Cascade, Reveal::Wipe},
        {Text{"a", 40, "Clean"}, Reveal::Typewriter, Reveal::Typewriter},
        {Text{"a", 40, "Clean"}, Reveal::Cascade, Reveal::Cascade},
        {Image{}, Reveal::Fade, Reveal::Fade},
        {Drawing{}, Reveal::Draw, Reveal::Draw},
    };
    for (const auto& c : cases) {
        Element element = test::element_of(c.kind);
        element.reveal = c.reveal;
        EXPECT_EQ(effective_reveal(element), c.effective)
            << c.kind.index() << " " << enum_name(c.reveal);
    }
}

// Entrances that only change the transform, at one progress each.
TEST(Entrances, ScaleTurnAndAlpha) {
    const struct {
        Reveal reveal;
        float p;
        float scale;
        float rotation;  // added to the item's own turn
        float alpha;
    } cases[] = {
        {Reveal::Fade, 0.5f, 1, 0, 0.5f},
        {Reveal::Fade, 0.1f, 1, 0, 0.028f},
        {Reveal::Glide, 0.5f, 1, 0, 0.5f},
        {Reveal::Glide, 0.1f, 1, 0, 0.028f},
        {Reveal::Pop, 0.2f, 0.7058f, 0, 0.6f},
        {Reveal::Pop, 0.5f, 1.0877f, 0, 1},
        {Reveal::Pop, 0.01f, 0.0464f, 0, 0.03f},
        {Reveal::Pop, 0.001f, 0.01f, 0, 0.003f},  // the formula's 0.0047 is held at 0.01
        {Reveal::ZoomIn, 0.1f, 0.7869f, 0, 0.2f},
        {Reveal::ZoomIn, 0.3f, 1.0983f, 0, 0.6f},
        {Reveal::ZoomIn, 0.001f, 0.01f, 0, 0.002f},
        {Reveal::Spin, 0.5f, 0.96875f, -0.19635f, 1},  // −11.25°, at the scale E
        {Reveal::Spin, 0.1f, 0.40951f, -2 * pi * 0.59049f, 0.2f},
        {Reveal::Instant, 0.3f, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.reveal) << " at " << c.p);
        const float own = 0.4f;
        const ItemPose pose = enter(c.reveal, c.p, Motion::Calm, false, drawing_item(), own);
        EXPECT_NEAR(pose.transform.scale, c.scale, 1e-4f);
        EXPECT_NEAR(pose.transform.rotation - own, c.rotation, 1e-5f);
        EXPECT_NEAR(pose.transform.alpha, c.alpha, 1e-4f);
        EXPECT_EQ(pose.transform.centre, (Vec2{500, 300}));
        EXPECT_EQ(pose.content, 1.0f);
        EXPECT_FALSE(pose.clip);
        EXPECT_FALSE(pose.tip);
    }
}

// Entrances that move the item in from outside the view (1920 × 1080; the item 100 × 50 at
// (500, 300)), following the entrance easing E.
TEST(Entrances, MovesFromOutsideTheView) {
    const float reach = std::hypot(1920.0f, 1080.0f) + std::hypot(100.0f, 50.0f);
    const float calm = 1 - 0.96875f;   // 1 − E halfway with Calm
    const float lively = 1 - 1.0127f;  // past its place with Lively
    const struct {
        Reveal reveal;
        Motion motion;
        float rotation;
        Vec2 anchor;
        Vec2 centre;
    } cases[] = {
        {Reveal::MoveIn, Motion::Calm, 0, {0.5f, 0.5f}, {500, 300 + calm * 830}},
        {Reveal::MoveIn, Motion::Lively, 0, {0.5f, 0.5f}, {500, 300 + lively * 830}},
        {Reveal::SlideDown, Motion::Calm, 0, {0.5f, 0.5f}, {500, 300 - calm * 350}},
        {Reveal::FromLeft, Motion::Calm, 0, {0.5f, 0.5f}, {500 - calm * 600, 300}},
        {Reveal::FromRight, Motion::Calm, 0, {0.5f, 0.5f}, {500 + calm * 1520, 300}},
        // The default anchor comes from straight below, whatever the item's turn.
        {Reveal::FromAnchor, Motion::Calm, 0, {0.5f, 0.5f}, {500, 300 + calm * reach}},
        {Reveal::FromAnchor, Motion::Calm, 2.0f, {0.5f, 0.5f}, {500, 300 + calm * reach}},
        {Reveal::FromAnchor, Motion::Calm, 0, {0, 0.5f}, {500 - calm * reach, 300}},
        // Turned a quarter with its anchor at its top, it comes from the right.
        {Reveal::FromAnchor, Motion::Calm, pi / 2, {0.5f, 0}, {500 + calm * reach, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.reveal) << " " << enum_name(c.motion)
                                        << " turned " << c.rotation);
        const ItemPose pose = enter(c.reveal, 0.5f, c.motion, true, anchored(c.anchor), c.rotation);
        test::expect_near(pose.transform.centre, c.centre, 0.05f);
        EXPECT_EQ(pose.transform.scale, 1.0f);
        EXPECT_EQ(pose.transform.alpha, 1.0f);
        EXPECT_EQ(pose.transform.rotation, c.rotation);
        EXPECT_FALSE(pose.clip);
        // Only MoveIn holds the pen: pushing from right of and below the moving centre.
        ASSERT_EQ(pose.tip.has_value(), c.reveal == Reveal::MoveIn);
        if (pose.tip) test::expect_near(*pose.tip, pose.transform.centre + Vec2{15, 17.5f});
    }
    // At the start the item lies wholly outside the view.
    EXPECT_NEAR(enter(Reveal::MoveIn, 1e-9f).transform.centre.y, 1080 + 50, 1e-2f);
    EXPECT_NEAR(enter(Reveal::FromRight, 1e-9f).transform.centre.x, 1920 + 100, 1e-2f);
}

TEST(Entrances, DrawingEntrancesSetTheContentProgress) {
    const struct {
        Reveal reveal;
        bool hand;
        float p;
        float content;
    } cases[] = {
        // With the hand: nothing for the first 8 %, complete at 94 %.
        {Reveal::Draw, true, 0.05f, 0},         {Reveal::Draw, true, 0.51f, 0.5f},
        {Reveal::Draw, true, 0.95f, 1},         {Reveal::Stages, true, 0.51f, 0.5f},
        {Reveal::Draw, false, 0.05f, 0.05f},    {Reveal::Draw, false, 0.51f, 0.51f},
        {Reveal::Typewriter, true, 0.3f, 0.3f}, {Reveal::WordByWord, false, 0.3f, 0.3f},
        {Reveal::Cascade, true, 0.7f, 0.7f},    {Reveal::Fade, true, 0.3f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << enum_name(c.reveal) << " hand " << c.hand << " at " << c.p);
        const ItemPose pose = enter(c.reveal, c.p, Motion::Calm, c.hand, text_item());
        EXPECT_NEAR(pose.content, c.content, 1e-5f);
        EXPECT_FALSE(pose.tip);
        EXPECT_EQ(pose.transform.centre, (Vec2{500, 300}));
    }
}

// The wipe box is the turned item's bounds grown by 4: (446, 271) to (554, 329) unturned.
TEST(Entrances, WipeUncoversFromTheAnchorSide) {
    const float z = 0.3f * std::sin(15.0f);  // the pen's swing halfway
    const struct {
        Vec2 anchor;
        float rotation;
        gfx::Rect clip;
        Vec2 tip;
    } cases[] = {
        {{0.8f, 0.55f}, 0, {{500, 271}, {555, 329}}, {500, 300 + z * 58}},   // right
        {{0.52f, 0.2f}, 0, {{446, 270}, {554, 300}}, {500 + z * 108, 300}},  // top
        {{0.5f, 0.5f}, 0, {{445, 271}, {500, 329}}, {500, 300 + z * 58}},    // left
        {{0.25f, 0.75f}, 0, {{445, 271}, {500, 329}}, {500, 300 + z * 58}},  // a tie: left
        {{0.5f, 0.9f}, 0, {{446, 300}, {554, 330}}, {500 + z * 108, 300}},   // bottom
        // Turned a quarter: the box stands upright, 58 wide and 108 high.
        {{0.5f, 0.5f}, pi / 2, {{470, 246}, {500, 354}}, {500, 300 + z * 108}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor.x << ", " << c.anchor.y);
        const ItemPose pose =
            enter(Reveal::Wipe, 0.5f, Motion::Calm, false, anchored(c.anchor), c.rotation);
        ASSERT_TRUE(pose.clip);
        test::expect_near(*pose.clip, c.clip);
        ASSERT_TRUE(pose.tip);
        test::expect_near(*pose.tip, c.tip);
        EXPECT_EQ(pose.transform.centre, (Vec2{500, 300}));
        EXPECT_EQ(pose.transform.alpha, 1.0f);
    }
    // At the end the whole box and one unit beyond its starting side show.
    const ItemPose done = enter(Reveal::Wipe, 0.999999f);
    test::expect_near(*done.clip, {{445, 271}, {554, 329}});
}

// Carry over a draw time of 2.8 s: the slide takes 0.9 s (to p ≈ 0.32), the hand leaves over
// the next 0.5 s (gone at p = 0.5), then the item stands alone until p = 1.
TEST(Entrances, CarryBringsTheItemInFromTheHandsSide) {
    const Vec2 off_right{2112, 1296};
    const Vec2 off_left{-192, 1296};
    const auto leaving = [](Vec2 hold, Vec2 off, float g) {
        const float s = smooth(g);
        return hold * (1 - s) + off * s;
    };
    const struct {
        float draw_secs;
        bool left_handed;
        float p;
        float slid;               // share of the slide done (E′ of Calm)
        std::optional<Vec2> tip;  // once the slide is done; while sliding the hand holds the item
    } cases[] = {
        {2.8f, false, 0.1f, entrance_ease(Motion::Calm, 0.28f / 0.9f), std::nullopt},
        {2.8f, false, 0.33f, 1, leaving({542, 311}, off_right, 0.048f)},
        {2.8f, false, 0.45f, 1, leaving({542, 311}, off_right, 0.72f)},
        {2.8f, false, 0.49f, 1, leaving({542, 311}, off_right, 0.944f)},
        {2.8f, false, 0.51f, 1, std::nullopt},
        {2.8f, false, 0.9f, 1, std::nullopt},
        {2.8f, true, 0.45f, 1, leaving({458, 311}, off_left, 0.72f)},
        // A short draw time carries over all of it, held to at least 0.05 s.
        {0.7f, false, 0.5f, entrance_ease(Motion::Calm, 0.35f / 0.45f), std::nullopt},
        {0.05f, false, 0.95f, 1, leaving({542, 311}, off_right, 0.1f)},
        {0.0f, false, 0.5f, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.draw_secs << " s at " << c.p << " left " << c.left_handed);
        const ItemPose pose = enter(Reveal::Carry, c.p, Motion::Calm, true,
                                    anchored({0.5f, 0.5f}, c.draw_secs), 0, c.left_handed);
        const float off = c.left_handed ? -600.0f : 1520.0f;
        test::expect_near(pose.transform.centre, {500 + (1 - c.slid) * off, 300});
        if (c.slid < 1) {
            // Still sliding: the hand holds the item.
            ASSERT_TRUE(pose.tip);
            test::expect_near(*pose.tip, pose.transform.centre + Vec2{42, 11});
        } else {
            ASSERT_EQ(pose.tip.has_value(), c.tip.has_value());
            if (c.tip) test::expect_near(*pose.tip, *c.tip, 0.01f);
        }
    }
}

}  // namespace
}  // namespace tav::entrances_test
