/*
 * Checks the board's background: a flat fill, then a grain texture repeated over it. The grain is
 * tested from its source up: the random draws and texels, the way its edges meet, the size of a
 * tile and the tint for each texture. The last test paints whole backgrounds and inspects the
 * shapes the painter collected.
 */
#include <cmath>
#include <variant>

#include <gtest/gtest.h>

#include "board/board_background.h"
#include "board/board_textures.h"
#include "gfx/painter.h"
#include "gfx/textures_store.h"

namespace tav {
namespace {

TEST(BoardGrain, StartsWithTheKnownSequence) {
    // The draw advances this state in place, so the whole grain follows from the seed and exact
    // texels can be expected below.
    uint32_t state = grain_seed;
    EXPECT_FLOAT_EQ(next_grain_draw(state), 0.8794664f);

    const gfx::ColorImage grain = board_grain();
    ASSERT_EQ(grain.width, 256u);
    ASSERT_EQ(grain.height, 256u);
    // White at alpha 170 is stored as 213, not 170, because the colour is premultiplied in linear
    // light and then encoded as sRGB: 170/255 is 0.667, which encodes to about 0.836, or 213.
    EXPECT_EQ(grain.pixels[0], (gfx::Color32{213, 213, 213, 170}));
    EXPECT_EQ(grain.pixels[1].a, 158);
    EXPECT_EQ(grain.pixels[2].a, 34);
    EXPECT_EQ(grain.pixels[3].a, 56);
}

TEST(BoardGrain, IsPremultipliedWhiteThatTiles) {
    const gfx::ColorImage grain = board_grain();
    for (const gfx::Color32& texel : grain.pixels) {
        ASSERT_TRUE(texel.r == texel.g && texel.g == texel.b);
        ASSERT_GE(texel.r, texel.a);  // white in sRGB bytes is never below its alpha
        // Colour and alpha reach zero together, so no texel adds light without covering anything.
        ASSERT_EQ(texel.r == 0, texel.a == 0);
    }
    // The lattice wraps, so the last column's noise leads into the first: compare the mean alpha
    // of the edge columns with the middle ones, which only the per-texel noise separates.
    auto column_mean = [&](uint32_t x) {
        // Averaging the 256 texels of a column evens out the noise of single texels and leaves the
        // level of the lattice.
        float sum = 0;
        for (uint32_t y = 0; y < grain.height; ++y)
            sum += grain.pixels[y * grain.width + x].a;
        return sum / grain.height;
    };
    // Columns 255 and 0 lie side by side where two tiles meet; a large gap between their means
    // would show as a seam.
    EXPECT_NEAR(column_mean(0), column_mean(255), 20.0f);
}

TEST(BoardGrain, TileFollowsTheShortSideWithAFloor) {
    // The tile is 256 for a short side of 1080 and scales with it: 2160 gives 512. A short side of
    // 100 would give about 24 and is raised to the floor of 64. The last case starts away from the
    // origin, so it is the size that counts and not the corner.
    const struct {
        gfx::Rect rect;
        float tile;
    } cases[] = {
        {{{0, 0}, {1920, 1080}}, 256},
        {{{0, 0}, {3840, 2160}}, 512},
        {{{0, 0}, {200, 100}}, 64},
        {{{100, 50}, {1180, 1970}}, 256},  // a Tall board 1080 wide
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(grain_tile(c.rect), c.tile);
}

// Chalk has one tint on dark and light boards alike, while Paper switches between a light and a
// black tint by the brightness of the background.
TEST(BoardGrain, TintByTextureAndBrightness) {
    const struct {
        Texture texture;
        Rgb background;
        gfx::Color32 tint;
    } cases[] = {
        {Texture::Chalk, {30, 40, 35}, {90, 90, 90, 26}},
        {Texture::Chalk, {250, 250, 250}, {90, 90, 90, 26}},
        {Texture::Paper, {128, 128, 128}, {66, 66, 66, 14}},  // exactly 128 is dark
        {Texture::Paper, {129, 129, 129}, {0, 0, 0, 12}},
        {Texture::Paper, {255, 255, 255}, {0, 0, 0, 12}},
        {Texture::Paper, {0, 0, 255}, {66, 66, 66, 14}},  // blue weighs little
    };
    for (const auto& c : cases)
        EXPECT_EQ(grain_tint(c.texture, c.background), c.tint);
}

// The shapes a background paints: the fill, then the grain when there is one.
struct PaintedBackground {
    std::vector<gfx::ClippedShape> shapes;
};

PaintedBackground paint(const BoardTextures& board, Texture texture, gfx::Rect rect) {
    gfx::Painter painter(rect, 1.0f);
    paint_board_background(board, texture, {250, 248, 240}, painter, rect);
    return {painter.shapes()};
}

TEST(BoardBackground, FillThenGrainFixedToTheRectangle) {
    // The store is declared before the board so that it outlives the texture the board comes to
    // own.
    gfx::Textures store;
    BoardTextures board;
    const gfx::Rect rect{{10, 20}, {650, 380}};  // 640 × 360: a tile of 85.33
    EXPECT_EQ(paint(board, Texture::Paper, rect).shapes.size(), 1u) << "no grain yet: fill only";

    board.grain = std::make_shared<const OwnedTexture>(
        store, ItemTexture{store.alloc(board_grain(), {}), 256, 256});
    // The grain is loaded by now, so it is the Clean texture alone that keeps it from being
    // painted.
    EXPECT_EQ(paint(board, Texture::Clean, rect).shapes.size(), 1u) << "Clean: fill only";

    const PaintedBackground paper = paint(board, Texture::Paper, rect);
    ASSERT_EQ(paper.shapes.size(), 2u);
    // The order of the shapes is the order of painting: the fill has to come first or it would
    // cover the grain.
    const auto* fill = std::get_if<gfx::RectShape>(&paper.shapes[0].shape);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect, rect);
    EXPECT_EQ(fill->fill, (gfx::Color32{250, 248, 240, 255}));
    const auto* grain = std::get_if<gfx::TexturedRectShape>(&paper.shapes[1].shape);
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->texture, board.grain->texture().id);
    EXPECT_EQ(grain->rect, rect);
    // Texture coordinates start at the rectangle's own corner (10, 20), so the grain moves with
    // the board. Its width of 640 over a tile of 85.33 gives 7.5 repeats, its height of 360 about
    // 4.22.
    EXPECT_EQ(grain->uv.min, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(grain->uv.max.x, 640.0f / (256.0f / 3.0f));
    EXPECT_FLOAT_EQ(grain->uv.max.y, 360.0f / (256.0f / 3.0f));
    // The fill {250, 248, 240} is bright, so Paper takes its black tint.
    EXPECT_EQ(grain->tint, (gfx::Color32{0, 0, 0, 12}));
}

}  // namespace
}  // namespace tav
