/*
 * Checks the bytes that draw_app_icon returns for a square icon: four per pixel, row after row.
 * One test pins exact colours at size 256 and one the empty result for size 0. The last works out
 * each pixel's distance to the rounded tile on its own, in double precision, and holds the icon's
 * alpha against it at four sizes.
 */
#include "app/app_icon.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using Rgba = std::array<int, 4>;

Rgba pixel_at(const std::vector<uint8_t>& icon, uint32_t size, uint32_t row, uint32_t column) {
    // There is no range check here, so callers assert the icon's size first. Widening row before
    // the product keeps it from wrapping at 32 bits. Row 20, column 128 at size 256 starts at byte
    // 20992.
    const uint8_t* p = &icon[(static_cast<std::size_t>(row) * size + column) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(AppIcon, PixelsAt256) {
    const std::vector<uint8_t> icon = draw_app_icon(256);
    ASSERT_EQ(icon.size(), 256u * 256u * 4u);
    struct Case {
        const char* where;
        uint32_t row;
        uint32_t column;
        Rgba bytes;
    };
    const Case cases[] = {
        {"outside the tile's rounded corner", 0, 0, {0, 0, 0, 0}},
        {"tile above the board", 20, 128, {246, 137, 54, 255}},
        {"board", 80, 128, {255, 255, 255, 255}},
        {"left leg, truncated", 190, 98, {249, 249, 249, 255}},
        {"centre of the dot, truncated", 92, 189, {255, 198, 51, 255}},
        {"ink line", 128, 128, {33, 33, 40, 255}},
        {"tile's anti-aliased rim, composited over transparent black",
         10,
         128,
         {187, 105, 42, 193}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(pixel_at(icon, 256, c.row, c.column), c.bytes);
    }
}

TEST(AppIcon, SizeZeroIsEmpty) {
    EXPECT_TRUE(draw_app_icon(0).empty());
}

// The tile's own signed distance, in double precision, at a pixel's centre.
double tile_distance(uint32_t size, uint32_t row, uint32_t column) {
    const double x = (column + 0.5) / size;
    const double y = (row + 0.5) / size;
    // The tile's half side is 0.46 and its corner radius 0.11, so this measures from an inner box
    // of half side 0.35; the radius comes off again at the end. Row 10, column 128 at size 256
    // gives about -0.26 pixels, hence an alpha near 255 × 0.76 = 193.8, close to the 193 pinned
    // above.
    const double qx = std::fabs(x - 0.5) - 0.46 + 0.11;
    const double qy = std::fabs(y - 0.5) - 0.46 + 0.11;
    return std::min(std::max(qx, qy), 0.0) + std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) -
           0.11;
}

TEST(AppIcon, OnlyTheTileCoversPixels) {
    for (uint32_t size : {16u, 48u, 100u, 256u}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = draw_app_icon(size);
        ASSERT_EQ(icon.size(), std::size_t{size} * size * 4);
        for (uint32_t row = 0; row < size; ++row) {
            for (uint32_t column = 0; column < size; ++column) {
                // In pixels, with a margin for single precision against double.
                const double outside = tile_distance(size, row, column) * size;
                const Rgba bytes = pixel_at(icon, size, row, column);
                if (outside >= 0.5 + 1e-4) {
                    EXPECT_EQ(bytes, (Rgba{0, 0, 0, 0})) << row << ", " << column;
                } else if (outside <= -0.5 - 1e-4) {
                    EXPECT_EQ(bytes[3], 255) << row << ", " << column;
                } else {
                    // On the rim the alpha follows the tile's coverage.
                    EXPECT_NEAR(bytes[3], 255.0 * (0.5 - outside), 1.01) << row << ", " << column;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tav
