/*
 * Checks SoftTexture through three operations: building a texture and its chain of halved levels
 * from an image, overwriting a rectangle of level 0, and sampling. Expected values are written out
 * by hand, mostly in tables of cases, and compared exactly, since the sums behind them are kept in
 * integers and come out as exact floats. Most tests build a texture with from_image and then read
 * either its levels or what sample returns. The two helpers let a case list red values alone. No
 * state is shared between tests.
 */
#include "raster/soft_texture.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using gfx::Color32;

// Texels whose red channels are `reds`, the other channels derived so each is checked too.
std::vector<Color32> texels_from_reds(const std::vector<uint8_t>& reds) {
    std::vector<Color32> texels;
    for (const uint8_t r : reds) {
        // For a red of 21 the texel is {21, 234, 10, 255}: the blue halves by integer division and
        // alpha is constant.
        texels.push_back({r, static_cast<uint8_t>(255 - r), static_cast<uint8_t>(r / 2), 255});
    }
    return texels;
}

// Comparisons made through this see the red channel alone; tests that care about the others
// compare whole texels.
std::vector<uint8_t> reds_of(const TextureLevel& level) {
    std::vector<uint8_t> reds;
    for (const Color32 t : level.texels)
        reds.push_back(t.r);
    return reds;
}

// Each side halves rounding down but stays at least 1, and the chain ends at 1 x 1: 5 x 4 gives 2
// x 2 and then 1 x 1, while 1 x 7 keeps its width of 1 and goes through 1 x 3. Without mipmapping
// just the full-size level is there.
TEST(SoftTexture, LevelChainsHalveDownToOneByOne) {
    struct Case {
        uint32_t width, height;
        bool mipmapped;
        std::vector<std::pair<uint32_t, uint32_t>> levels;
    };
    const Case cases[] = {
        {1, 1, true, {{1, 1}}},
        {3, 1, true, {{3, 1}, {1, 1}}},
        {5, 4, true, {{5, 4}, {2, 2}, {1, 1}}},
        {1, 7, true, {{1, 7}, {1, 3}, {1, 1}}},
        {8, 2, true, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 4, false, {{5, 4}}},
    };
    for (const Case& c : cases) {
        const SoftTexture texture = SoftTexture::from_image(
            c.width, c.height, std::vector<Color32>(c.width * c.height, gfx::white),
            WrapMode::clamp, c.mipmapped);
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        for (const TextureLevel& level : texture.levels) {
            sizes.emplace_back(level.width, level.height);
            EXPECT_EQ(level.texels.size(), std::size_t{level.width} * level.height);
        }
        EXPECT_EQ(sizes, c.levels) << c.width << "x" << c.height;
    }
}

// Texel (x, y) of the next level is the mean of the 2 x 2 block at (2x, 2y), with integer
// division. In the 5 x 4 case the first is (0 + 4 + 1 + 5) / 4 = 2 and the last (200 + 200 + 200 +
// 203) / 4 = 200; the 99s of the odd column must not show up in either. A side of 1 has no second
// row or column, so the one it has counts twice.
TEST(SoftTexture, LevelTexelsAreFlooredMeansWithTheLastColumnAndRowRepeated) {
    struct Case {
        uint32_t width, height;
        std::vector<uint8_t> reds;
        std::vector<uint8_t> level1;
    };
    const Case cases[] = {
        // The third column falls out of the 1 x 1 level: (10 + 21 + 10 + 21) / 4, floored.
        {3, 1, {10, 21, 200}, {15}},
        {1, 3, {10, 21, 200}, {15}},
        {2, 2, {1, 2, 2, 2}, {1}},
        // 5 x 4 to 2 x 2: the fifth column is dropped.
        {5,
         4,
         {0, 4, 8, 12, 99, 1, 5, 9, 13, 99, 100, 100, 200, 200, 99, 100, 101, 200, 203, 99},
         {2, 10, 100, 200}},
    };
    for (const Case& c : cases) {
        const std::vector<Color32> texels = texels_from_reds(c.reds);
        const SoftTexture texture =
            SoftTexture::from_image(c.width, c.height, texels, WrapMode::clamp, true);
        ASSERT_GE(texture.levels.size(), 2u);
        EXPECT_EQ(reds_of(texture.levels[1]), c.level1) << c.width << "x" << c.height;
    }
    // Each channel is averaged on its own.
    const SoftTexture texture = SoftTexture::from_image(
        2, 2, {{1, 10, 100, 255}, {2, 20, 101, 255}, {2, 30, 102, 0}, {2, 41, 103, 1}},
        WrapMode::clamp, true);
    // The sums are 7, 101, 406 and 511, each divided by 4 and rounded down. Alpha is averaged like
    // the colours and does not weight them.
    EXPECT_EQ(texture.levels[1].texels[0], (Color32{1, 25, 101, 127}));
}

// A side of 0 is raised to 1 while the other keeps its length, so 0 x 3 turns into 1 x 3 with
// three transparent texels, followed by a 1 x 1 level. The empty texel list is accepted here
// because the image has no area.
TEST(SoftTexture, AnEmptyImageBecomesOneTransparentTexel) {
    const SoftTexture texture = SoftTexture::from_image(0, 3, {}, WrapMode::repeat, true);
    ASSERT_EQ(texture.levels.size(), 2u);
    EXPECT_EQ(texture.levels[0].width, 1u);
    EXPECT_EQ(texture.levels[0].height, 3u);
    EXPECT_EQ(texture.levels[0].texels, std::vector<Color32>(3, gfx::transparent));
    EXPECT_EQ(texture.sample(0, 0.7f, 0.2f), (std::array<float, 4>{}));
}

TEST(SoftTexture, TexelsThatDoNotMatchTheSizeAreRefused) {
    // Too few texels for the size.
    EXPECT_THROW(SoftTexture::from_image(2, 2, std::vector<Color32>(3), WrapMode::clamp, true),
                 std::invalid_argument);
    SoftTexture texture =
        SoftTexture::from_image(2, 2, std::vector<Color32>(4), WrapMode::clamp, true);
    const std::vector<Color32> five(5);
    // Too many texels are refused as well. The rectangle itself fits the texture, so the count is
    // the one reason to throw.
    EXPECT_THROW(texture.write_rect(0, 0, 2, 2, five), std::invalid_argument);
}

// Clipping must still step through the source by the block's full width. The 3 x 2 block at (3, 0)
// holds 1 2 3 over 4 5 6 and has just its first column inside, so 1 and 4 are written, not 1 and
// 2. A block wholly outside changes nothing and is no error.
TEST(SoftTexture, WriteRectWritesOnlyThePartInsideLevelZero) {
    struct Case {
        uint32_t x, y, width, height;
        std::vector<uint8_t> level0;  // 4 x 3 reds afterwards; the block holds 1, 2, 3, ...
    };
    // Chosen so that x + width overflows 32 bits: 4294967294 + 3 wraps to 1, which would look like
    // a rectangle ending inside the texture.
    constexpr uint32_t far = std::numeric_limits<uint32_t>::max() - 1;
    const Case cases[] = {
        {1, 1, 2, 2, {0, 0, 0, 0, /**/ 0, 1, 2, 0, /**/ 0, 3, 4, 0}},
        {3, 0, 3, 2, {0, 0, 0, 1, /**/ 0, 0, 0, 4, /**/ 0, 0, 0, 0}},
        {0, 2, 2, 3, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 1, 2, 0, 0}},
        {3, 2, 2, 2, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 1}},
        {4, 0, 1, 1, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
        {far, far, 3, 3, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SoftTexture texture = SoftTexture::from_image(
            4, 3, texels_from_reds(std::vector<uint8_t>(12)), WrapMode::clamp, true);
        std::vector<uint8_t> block(std::size_t{c.width} * c.height);
        // Values start at 1 because untouched texels have red 0, so a written texel can be told
        // from one left alone.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(i + 1);
        texture.write_rect(c.x, c.y, c.width, c.height, texels_from_reds(block));
        EXPECT_EQ(reds_of(texture.levels[0]), c.level0) << c.x << "," << c.y;
        // The chain is rebuilt from the new level 0.
        const SoftTexture fresh =
            SoftTexture::from_image(4, 3, texture.levels[0].texels, WrapMode::clamp, true);
        // 4 x 3, 2 x 1 and 1 x 1. The smaller levels are compared in every channel, not by red
        // alone.
        ASSERT_EQ(texture.levels.size(), 3u);
        EXPECT_EQ(texture.levels[1].texels, fresh.levels[1].texels);
        EXPECT_EQ(texture.levels[2].texels, fresh.levels[2].texels);
    }
}

TEST(SoftTexture, WriteRectOnAnUnchainedTextureKeepsOneLevel) {
    SoftTexture texture =
        SoftTexture::from_image(2, 2, std::vector<Color32>(4), WrapMode::clamp, false);
    const std::vector<Color32> one{gfx::white};
    // Column 1 of row 0 is index 1 in a texture two texels wide. Rebuilding after a write must not
    // add levels to a texture made without them.
    texture.write_rect(1, 0, 1, 1, one);
    ASSERT_EQ(texture.levels.size(), 1u);
    EXPECT_EQ(texture.levels[0].texels[1], gfx::white);
}

// Whatever the wrap mode, all four taps land on the same texel and their weights sum to 65536, so
// its bytes come back exactly. Infinite and NaN coordinates must be brought into range before they
// are converted to an integer, as reference_shift does. Level 5 falls back to the single level
// there is.
TEST(SoftTexture, OneTexelIsSampledEverywhere) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 4> expected{12.0f, 34.0f, 56.0f, 78.0f};
    for (const WrapMode wrap : {WrapMode::clamp, WrapMode::repeat, WrapMode::mirrored_repeat}) {
        const SoftTexture texture = SoftTexture::from_image(1, 1, {{12, 34, 56, 78}}, wrap, true);
        for (const auto& [u, v] : std::initializer_list<std::pair<float, float>>{{0.0f, 0.0f},
                                                                                 {0.5f, 0.5f},
                                                                                 {1.0f, 1.0f},
                                                                                 {-3.7f, 9.2f},
                                                                                 {1e9f, -1e9f},
                                                                                 {inf, -inf},
                                                                                 {nan, nan}}) {
            EXPECT_EQ(texture.sample(0, u, v), expected) << u << "," << v;
            EXPECT_EQ(texture.sample(5, u, v), expected);
        }
    }
}

// A coordinate c sits at 4c - 0.5 texels, so every case falls halfway between two taps. Repeat at
// -0.25 gives -1.5, taps -2 and -1, which wrap to 2 and 3: (120 + 160) / 2 = 140. Mirrored at
// -0.25 has the same taps but reflects them to 1 and 0: (80 + 40) / 2 = 60. Clamp at 1.25 puts
// both taps on the last texel.
TEST(SoftTexture, WrapModesPlaceTheTwoTaps) {
    struct Case {
        WrapMode wrap;
        float coordinate;
        float red;
    };
    // Columns (or rows) 40, 80, 120, 160, sampled halfway across the other axis.
    const Case cases[] = {
        // Both taps of u = 0 fall on the first texel, 128 each.
        {WrapMode::clamp, 0.0f, 40.0f},
        {WrapMode::clamp, 1.0f, 160.0f},
        {WrapMode::clamp, 1.25f, 160.0f},
        {WrapMode::clamp, -0.25f, 40.0f},
        {WrapMode::repeat, 0.0f, 100.0f},  // the last and the first texel
        {WrapMode::repeat, 0.25f, 60.0f},
        {WrapMode::repeat, 1.25f, 60.0f},
        {WrapMode::repeat, -0.25f, 140.0f},
        {WrapMode::mirrored_repeat, 0.0f, 40.0f},
        {WrapMode::mirrored_repeat, 0.75f, 140.0f},
        {WrapMode::mirrored_repeat, 1.25f, 140.0f},
        {WrapMode::mirrored_repeat, -0.25f, 60.0f},
        {WrapMode::mirrored_repeat, 2.25f, 60.0f},
    };
    // Two equal rows (or columns), so that only the axis under test wraps.
    const std::vector<Color32> across_texels =
        texels_from_reds({40, 80, 120, 160, 40, 80, 120, 160});
    const std::vector<Color32> down_texels = texels_from_reds({40, 40, 80, 80, 120, 120, 160, 160});
    for (const Case& c : cases) {
        // At 0.5 the short axis is halfway between its two equal lines, so it has no effect on the
        // result.
        const SoftTexture across = SoftTexture::from_image(4, 2, across_texels, c.wrap, false);
        const SoftTexture down = SoftTexture::from_image(2, 4, down_texels, c.wrap, false);
        EXPECT_EQ(across.sample(0, c.coordinate, 0.5f)[0], c.red)
            << static_cast<int>(c.wrap) << " u " << c.coordinate;
        EXPECT_EQ(down.sample(0, 0.5f, c.coordinate)[0], c.red)
            << static_cast<int>(c.wrap) << " v " << c.coordinate;
    }
}

// At v = 0 the taps are rows -1 and 0. Positions are shifted up by 65536 before they are
// truncated, so lengths above 65536 show whether the shift is taken off again before wrapping:
// with 131073 rows, repeat must send -1 to row 131072, giving (200 + 40) / 2 = 120. Mirroring
// sends -1 back to row 0, as clamping does.
TEST(SoftTexture, LongTexturesWrapLikeShortOnes) {
    struct Case {
        WrapMode wrap;
        uint32_t length;
        float red;  // at v = 0: half the first row and half the row before it
    };
    const Case cases[] = {
        {WrapMode::repeat, 5, 120.0f},         {WrapMode::repeat, 131073, 120.0f},
        {WrapMode::mirrored_repeat, 5, 40.0f}, {WrapMode::mirrored_repeat, 65537, 40.0f},
        {WrapMode::clamp, 131073, 40.0f},
    };
    for (const Case& c : cases) {
        // Rows between the first and the last keep the default texel, so a tap that lands among
        // them changes the red.
        std::vector<Color32> column(c.length);
        column.front() = {40, 0, 0, 255};
        column.back() = {200, 0, 0, 255};
        // The length is passed from the case, not from the vector, which is moved from in the same
        // call.
        const SoftTexture texture =
            SoftTexture::from_image(1, c.length, std::move(column), c.wrap, false);
        EXPECT_EQ(texture.sample(0, 0.5f, 0.0f)[0], c.red)
            << static_cast<int>(c.wrap) << " " << c.length;
    }
}

// Both rows are equal, so the vertical weights cancel out and red and green show the horizontal
// weights directly.
TEST(SoftTexture, WeightsComeInStepsOf256thsFromTheShiftedPosition) {
    const SoftTexture texture = SoftTexture::from_image(
        2, 2, {{0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}},
        WrapMode::clamp, false);
    EXPECT_EQ(texture.sample(0, 0.5f, 0.5f), (std::array<float, 4>{127.5f, 127.5f, 0.0f, 255.0f}));
    // u = 0.3 lands 0.1 of a texel past the first; near 65536 that rounds to 13/128, so the
    // weight of the second texel is 26/256 rather than 25/256.
    EXPECT_EQ(texture.sample(0, 0.3f, 0.5f)[0], 26.0f * 255.0f / 256.0f);
    // The first texel gets what is left of 256: 256 - 26 = 230.
    EXPECT_EQ(texture.sample(0, 0.3f, 0.5f)[1], 230.0f * 255.0f / 256.0f);
}

TEST(SoftTexture, SamplingAskedForAFinerLevelThanExistsUsesTheLast) {
    std::vector<Color32> texels(20, gfx::white);
    // One dark corner makes the 1 x 1 level differ from white, while at (0.1, 0.9) levels 0 and 1
    // are both still white. Sampling the wrong level would therefore be noticed.
    texels[0] = gfx::black;
    const SoftTexture texture = SoftTexture::from_image(5, 4, texels, WrapMode::clamp, true);
    const Color32 last = texture.levels.back().texels[0];
    const std::array<float, 4> expected{float(last.r), float(last.g), float(last.b), float(last.a)};
    EXPECT_EQ(texture.sample(2, 0.1f, 0.9f), expected);
    // The chain has levels 0 to 2, so 99 is cut down to 2.
    EXPECT_EQ(texture.sample(99, 0.1f, 0.9f), expected);
}

}  // namespace
}  // namespace tav
