#include "render/drawn_hand.h"

#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "render/shaded_hand.h"
#include "tests/base/vec2_near.h"
#include "tests/render/hand_shapes.h"

namespace tav {
namespace {

constexpr gfx::Color32 opaque(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b, 255};
}

gfx::Painter recorder() {
    return gfx::Painter({{0, 0}, {2000, 2000}}, 1.0f);
}

TEST(HandColours, MixTowardAColourAndFullAlpha) {
    const struct {
        const char* what;
        gfx::Color32 a;
        gfx::Color32 b;
        float t;
        gfx::Color32 mixed;
    } cases[] = {
        {"a blue shirt's cuff", opaque(74, 116, 178), gfx::black, 0.2f, opaque(59, 92, 142)},
        {"halves truncate", opaque(100, 100, 100), gfx::white, 0.5f, opaque(177, 177, 177)},
        {"none of b", opaque(10, 20, 30), gfx::white, 0.0f, opaque(10, 20, 30)},
        {"past b holds at 255", opaque(100, 100, 100), gfx::white, 2.0f, opaque(255, 255, 255)},
        {"before a holds at 0", opaque(100, 100, 100), gfx::white, -1.0f, opaque(0, 0, 0)},
        {"alpha 0 is transparent", gfx::transparent, gfx::black, 0.0f, gfx::transparent},
        {"alpha rises toward 255 whatever b's", gfx::transparent, gfx::transparent, 1.0f,
         opaque(0, 0, 0)},
        {"translucent: channels unmultiplied, then premultiplied",
         {40, 40, 40, 100},
         gfx::white,
         0.5f,
         gfx::premultiplied(147, 147, 147, 177)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(mix_colour(c.a, c.b, c.t) == c.mixed);
    }
}

TEST(HandColours, SkinTonesAndSleeves) {
    const Rgb skin{240, 200, 170};
    // 170 × 0.70 is 119 in 32-bit floats, not 118.
    EXPECT_TRUE(skin_shade(skin) == opaque(187, 144, 119));
    EXPECT_TRUE(skin_tone(skin, 0.7f) == opaque(168, 140, 119));
    EXPECT_TRUE(skin_tone(skin, 1.5f) == opaque(255, 255, 255));

    const struct {
        Sleeve sleeve;
        float darkening;
        std::optional<SleeveColours> colours;
    } cases[] = {
        {Sleeve::BlueShirt, 0.2f, SleeveColours{opaque(74, 116, 178), opaque(59, 92, 142)}},
        {Sleeve::Hoodie, 0.18f, SleeveColours{opaque(124, 128, 136), opaque(101, 104, 111)}},
        {Sleeve::Suit, 0.2f, SleeveColours{opaque(44, 50, 66), opaque(240, 242, 246)}},
        {Sleeve::BareArm, 0.2f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sleeve));
        const auto colours = sleeve_colours(c.sleeve, c.darkening);
        ASSERT_EQ(colours.has_value(), c.colours.has_value());
        if (!colours) continue;
        EXPECT_TRUE(colours->sleeve == c.colours->sleeve);
        EXPECT_TRUE(colours->cuff == c.colours->cuff);
    }
}

// Both hand painters: paint_vector_hand and paint_shaded_hand.
using HandPainter = void (*)(gfx::Painter&, Vec2, float, const HandStyle&);
const struct {
    const char* name;
    HandPainter paint;
} hand_painters[] = {{"drawn", paint_vector_hand}, {"shaded", paint_shaded_hand}};

TEST(HandPainters, PenNoneDrawsNothingShadowIncluded) {
    for (const auto& painter : hand_painters) {
        for (const HandLook look : {HandLook::Classic, HandLook::Cartoon, HandLook::Realistic}) {
            SCOPED_TRACE(painter.name);
            gfx::Painter canvas = recorder();
            painter.paint(canvas, {300, 200}, 1.0f,
                          {.t = 1.0f, .pen = Pen::None, .look = look, .hand_shadow = true});
            EXPECT_TRUE(canvas.shapes().empty());
        }
    }
}

// A left hand is the right hand reflected about the vertical line through the pen tip, shadows
// and sway included, with every filled polygon's points in reverse order. The arm runs on to the
// frame's edge, so the frame is as wide on either side of the pen.
TEST(HandPainters, ALeftHandMirrorsTheRightExactly) {
    const Vec2 tip{300, 200};
    const auto recorder = [&] {
        return gfx::Painter({{tip.x - 2000, 0}, {tip.x + 2000, 2000}}, 1.0f);
    };
    const HandStyle styles[] = {
        {.t = 1.3f, .pen = Pen::Marker, .look = HandLook::Classic, .sleeve = Sleeve::BlueShirt},
        {.t = 0.0f, .pen = Pen::Chalk, .look = HandLook::Cartoon, .sleeve = Sleeve::Hoodie},
        {.t = 4.0f, .pen = Pen::BrushPen, .look = HandLook::Realistic, .sleeve = Sleeve::Suit},
        {.t = 2.0f,
         .pen = Pen::Pencil,
         .look = HandLook::Realistic,
         .sleeve = Sleeve::BareArm,
         .hand_shadow = false},
    };
    for (const auto& painter : hand_painters) {
        for (const HandStyle& right : styles) {
            SCOPED_TRACE(::testing::Message() << painter.name << " at t = " << right.t);
            gfx::Painter right_canvas = recorder();
            painter.paint(right_canvas, tip, 0.8f, right);
            HandStyle left = right;
            left.left_handed = true;
            gfx::Painter left_canvas = recorder();
            painter.paint(left_canvas, tip, 0.8f, left);

            std::vector<test::FlatShape> expected;
            for (const test::FlatShape& shape : test::flat_shapes(right_canvas))
                expected.push_back(test::mirrored(shape, tip.x));
            test::expect_same_shapes(test::flat_shapes(left_canvas), expected, 2e-3f);
        }
    }
}

// The figure's passes: with a shadow, two translucent copies down and to the right of the pen,
// every shape of each (pen, sleeve and nail light too) in its one colour, then the figure. The
// frame is one the figure's own arm leaves, so no pass carries its arm further.
TEST(DrawnHand, ShadowPassesComeFirstInOneColourEach) {
    const Vec2 tip{300, 200};
    const float size = 0.5f;
    const auto recorder = [] { return gfx::Painter({{0, 0}, {600, 600}}, 1.0f); };
    HandStyle style{.t = 0.7f, .pen = Pen::Pencil, .sleeve = Sleeve::WhiteShirt};

    style.hand_shadow = false;
    gfx::Painter figure = recorder();
    paint_vector_hand(figure, tip, size, style);
    const std::vector<test::FlatShape> alone = test::flat_shapes(figure);

    style.hand_shadow = true;
    gfx::Painter shadowed = recorder();
    paint_vector_hand(shadowed, tip, size, style);
    const std::vector<test::FlatShape> all = test::flat_shapes(shadowed);
    ASSERT_EQ(all.size(), 3 * alone.size());

    const struct {
        Vec2 offset;
        gfx::Color32 colour;
    } passes[] = {{{10, 16}, {0, 0, 0, 22}}, {{18, 28}, {0, 0, 0, 12}}};
    for (std::size_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (std::size_t i = 0; i < alone.size(); ++i) {
            const test::FlatShape& shadow = all[pass * alone.size() + i];
            ASSERT_EQ(shadow.kind, alone[i].kind);
            // The fill, or a segment's stroke.
            EXPECT_TRUE(shadow.colours[0] == passes[pass].colour) << i;
            for (std::size_t k = 0; k < shadow.points.size(); ++k) {
                test::expect_near(shadow.points[k],
                                  alone[i].points[k] + passes[pass].offset * size);
            }
        }
    }
    test::expect_same_shapes(std::vector<test::FlatShape>(
                                 all.end() - static_cast<std::ptrdiff_t>(alone.size()), all.end()),
                             alone);
}

// At rest the pen runs from the tip along (0.52, 0.85) made a unit vector: the marker's tip is a
// triangle from the pen point to 16 hand units up the pen, 6 to either side.
TEST(DrawnHand, RestsAlongThePenAxisAtTimeZero) {
    const Vec2 tip{100, 50};
    const float size = 2.0f;
    gfx::Painter canvas = recorder();
    paint_vector_hand(canvas, tip, size, {.t = 0.0f, .pen = Pen::Marker, .hand_shadow = false});
    const auto polygons = gfx::shapes_of<gfx::ConvexPolygonShape>(canvas);
    const auto pen_tip = std::ranges::find_if(
        polygons, [](const auto& polygon) { return polygon.fill == opaque(25, 25, 30); });
    ASSERT_NE(pen_tip, polygons.end());
    const Vec2 u{0.52f / 0.996444f, 0.85f / 0.996444f};
    const Vec2 v{-u.y, u.x};
    ASSERT_EQ(pen_tip->points.size(), 3u);
    test::expect_near(pen_tip->points[0], tip);
    test::expect_near(pen_tip->points[1], tip + (u * 16.0f - v * 6.0f) * size);
    test::expect_near(pen_tip->points[2], tip + (u * 16.0f + v * 6.0f) * size);
}

// Every sleeve but a bare arm covers the arm from the cuff on; a suit's cuff is white.
TEST(DrawnHand, SleevesAndCuffs) {
    const struct {
        Sleeve sleeve;
        std::optional<gfx::Color32> sleeve_colour;
        std::optional<gfx::Color32> cuff_colour;
    } cases[] = {
        {Sleeve::BlueShirt, opaque(74, 116, 178), opaque(59, 92, 142)},
        {Sleeve::Suit, opaque(44, 50, 66), opaque(240, 242, 246)},
        {Sleeve::BareArm, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sleeve));
        gfx::Painter canvas = recorder();
        paint_vector_hand(canvas, {0, 0}, 1.0f,
                          {.pen = Pen::Chalk, .sleeve = c.sleeve, .hand_shadow = false});
        const auto polygons = gfx::shapes_of<gfx::ConvexPolygonShape>(canvas);
        // The arm, its edge, then the sleeve and cuff when there are any, then the palm.
        ASSERT_GE(polygons.size(), 4u);
        if (!c.sleeve_colour) {
            EXPECT_TRUE(polygons[2].points.size() == 32u) << "the palm's edge follows the arm";
            continue;
        }
        EXPECT_TRUE(polygons[2].fill == *c.sleeve_colour);
        EXPECT_TRUE(polygons[3].fill == *c.cuff_colour);
        // The cuff starts 262 hand units up the pen: where the pen axis puts that point.
        const Vec2 u{0.52f / 0.996444f, 0.85f / 0.996444f};
        const Vec2 v{-u.y, u.x};
        test::expect_near(polygons[3].points[0], u * 262.0f - v * 66.0f, 1e-2f);
    }
}

}  // namespace
}  // namespace tav
