/*
 * Checks wipe_reveal and paint_rotated_box by reading back the shapes they leave in a painter.
 * wipe_reveal paints the part of a picture uncovered so far and returns the pen position, so both
 * the shapes and the returned point are checked. Unturned pictures are read back as
 * TexturedRectShape, turned ones as Mesh. Each call gets a new painter, so shapes of one case are
 * not counted in the next.
 */
#include "render/wipe_reveal.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "render/rotated_box.h"
#include "tests/base/vec2_near.h"

namespace tav::wipe_reveal_test {
namespace {

using test::expect_near;

constexpr gfx::TextureId picture = gfx::TextureId::user(4);
constexpr gfx::Color32 tint{200, 180, 160, 255};
const gfx::Rect box{{100, 50}, {300, 150}};  // 200 × 100, centre (200, 100)

gfx::Painter painter() {
    return gfx::Painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
}

TEST(WipeReveal, RevealsFromEachEdge) {
    // The pen swings about the middle of the moving edge by 0.4 × sin(26 × progress) of that
    // edge's length. At full progress that is about 0.305, so it ends near y = 130.5 on this box.
    const float end_swing = 0.4f * std::sin(26.0f);
    struct Case {
        WipeEdge edge;
        float progress;
        bool painted;
        gfx::Rect shown;
        gfx::Rect uv;
        Vec2 pen;
    };
    // Progress is held to 0 to 1 and NaN counts as 0. Half way from the left, x runs from 100 to
    // 200 and u from 0 to 0.5, so the picture is uncovered in place, not squeezed. From the top or
    // bottom the pen swings along x, scaled by the width of 200.
    const Case cases[] = {
        {WipeEdge::Left, 0, false, {}, {}, {100, 100}},
        {WipeEdge::Left, -2, false, {}, {}, {100, 100}},
        {WipeEdge::Left, std::numeric_limits<float>::quiet_NaN(), false, {}, {}, {100, 100}},
        {WipeEdge::Left,
         0.5f,
         true,
         {{100, 50}, {200, 150}},
         {{0, 0}, {0.5f, 1}},
         {200, 100 + 0.4f * std::sin(13.0f) * 100}},
        {WipeEdge::Left, 1, true, box, {{0, 0}, {1, 1}}, {300, 100 + end_swing * 100}},
        {WipeEdge::Left, 5, true, box, {{0, 0}, {1, 1}}, {300, 100 + end_swing * 100}},
        {WipeEdge::Right, 1, true, box, {{0, 0}, {1, 1}}, {100, 100 + end_swing * 100}},
        {WipeEdge::Right,
         0.5f,
         true,
         {{200, 50}, {300, 150}},
         {{0.5f, 0}, {1, 1}},
         {200, 100 + 0.4f * std::sin(13.0f) * 100}},
        {WipeEdge::Top, 0, false, {}, {}, {200, 50}},
        {WipeEdge::Top,
         0.5f,
         true,
         {{100, 50}, {300, 100}},
         {{0, 0}, {1, 0.5f}},
         {200 + 0.4f * std::sin(13.0f) * 200, 100}},
        {WipeEdge::Bottom, 1, true, box, {{0, 0}, {1, 1}}, {200 + end_swing * 200, 50}},
        {WipeEdge::Bottom,
         0.5f,
         true,
         {{100, 100}, {300, 150}},
         {{0, 0.5f}, {1, 1}},
         {200 + 0.4f * std::sin(13.0f) * 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.edge) << " at " << c.progress);
        gfx::Painter p = painter();
        expect_near(wipe_reveal(p, picture, box, 0, tint, c.edge, c.progress), c.pen);
        const auto rects = gfx::shapes_of<gfx::TexturedRectShape>(p);
        // ASSERT, because rects[0] below must not be read from an empty list.
        ASSERT_EQ(rects.size(), c.painted ? 1u : 0u);
        if (!c.painted) continue;
        EXPECT_EQ(rects[0].rect, c.shown);
        EXPECT_EQ(rects[0].uv, c.uv);
        EXPECT_EQ(rects[0].texture, picture);
        EXPECT_EQ(rects[0].tint, tint);
    }
}

TEST(WipeReveal, TinyProgressPaintsNothingButMovesThePen) {
    gfx::Painter p = painter();
    // The strip would be 0.4 wide, too thin to be painted, yet the pen is at x = 0.4 and y = 20 +
    // 0.4 × sin(0.104) × 40, about 21.7.
    const Vec2 pen = wipe_reveal(p, picture, {{0, 0}, {100, 40}}, 0, tint, WipeEdge::Left, 0.004f);
    EXPECT_TRUE(p.shapes().empty());
    EXPECT_GT(pen.x, 0);
    EXPECT_LT(pen.x, 0.5f);
    EXPECT_GT(pen.y, 20);  // already swinging
}

TEST(WipeReveal, TurnsAboutTheWholeBoxCentre) {
    constexpr float quarter = std::numbers::pi_v<float> / 2;
    gfx::Painter p = painter();
    // Half revealed from the left and turned a quarter clockwise: the shown half lies above the
    // centre, the pen (on the edge through the centre, swung down) to its left.
    const Vec2 pen = wipe_reveal(p, picture, box, quarter, tint, WipeEdge::Left, 0.5f);
    expect_near(pen, {200 - 0.4f * std::sin(13.0f) * 100, 100});
    const auto meshes = gfx::shapes_of<gfx::Mesh>(p);
    ASSERT_EQ(meshes.size(), 1u);
    // With y down, a clockwise quarter turn takes an offset (dx, dy) from the centre to (-dy, dx).
    // Corner (100, 50) has offset (-100, -50), which becomes (50, -100), giving (250, 0).
    expect_near(meshes[0].vertices[0].pos, {250, 0});
    expect_near(meshes[0].vertices[2].pos, {150, 100});
}

TEST(RotatedBox, MeshWhenTurnedRectangleOtherwise) {
    const gfx::Rect uv{{0.25f, 0}, {0.75f, 0.5f}};
    gfx::Painter flat = painter();
    paint_rotated_box(flat, picture, {0, 0}, 0, box, uv, tint);
    const auto rects = gfx::shapes_of<gfx::TexturedRectShape>(flat);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, box);
    EXPECT_EQ(rects[0].uv, uv);

    // Even a millionth of a radian must give a mesh. So must a half turn: it maps the box onto
    // itself but turns the picture upside down.
    for (float angle : {1e-6f, std::numbers::pi_v<float>}) {
        SCOPED_TRACE(angle);
        gfx::Painter turned = painter();
        paint_rotated_box(turned, picture, {200, 100}, angle, box, uv, tint);
        const auto meshes = gfx::shapes_of<gfx::Mesh>(turned);
        ASSERT_EQ(meshes.size(), 1u);
        const gfx::Mesh& mesh = meshes[0];
        EXPECT_EQ(mesh.texture, picture);
        EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        const bool half_turn = angle > 1;
        const Vec2 corners[] = {{100, 50}, {300, 50}, {300, 150}, {100, 150}};
        const Vec2 uvs[] = {{0.25f, 0}, {0.75f, 0}, {0.75f, 0.5f}, {0.25f, 0.5f}};
        for (int k = 0; k < 4; ++k) {
            // A half turn about (200, 100) sends (x, y) to (400 - x, 200 - y). Each uv stays with
            // its corner, so the picture turns along with the box.
            const Vec2 c = half_turn ? Vec2{400 - corners[k].x, 200 - corners[k].y} : corners[k];
            expect_near(mesh.vertices[k].pos, c);
            EXPECT_EQ(mesh.vertices[k].uv, uvs[k]);
            EXPECT_EQ(mesh.vertices[k].color, tint);
        }
    }
}

}  // namespace
}  // namespace tav::wipe_reveal_test
