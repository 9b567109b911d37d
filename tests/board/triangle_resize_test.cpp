#include "board/triangle_resize_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/board/picture_fixtures.h"

namespace tav {
namespace {

// The triangle weight of source sample j for target sample i along one axis, before
// normalising; every source sample of the picture is considered.
double weight(uint32_t j, uint32_t i, uint32_t source, uint32_t target) {
    const double ratio = static_cast<double>(source) / target;
    const double support = std::max(ratio, 1.0);
    const double middle = (i + 0.5) * ratio - 0.5;
    return std::max(0.0, 1.0 - std::abs(j - middle) / support);
}

// Channel c of target pixel (x, y): every source pixel weighted by the product of its two axis
// weights, divided by the sum of those products, in double precision and unrounded.
double reference_channel(const gfx::RgbaImage& source, uint32_t width, uint32_t height, uint32_t x,
                         uint32_t y, int c) {
    double sum = 0.0;
    double total = 0.0;
    for (uint32_t sy = 0; sy < source.height; ++sy) {
        for (uint32_t sx = 0; sx < source.width; ++sx) {
            const double w =
                weight(sy, y, source.height, height) * weight(sx, x, source.width, width);
            sum += w * source.bytes[(std::size_t{sy} * source.width + sx) * 4 + c];
            total += w;
        }
    }
    return sum / total;
}

TEST(TriangleResize, MatchesDirectTwoDimensionalWeights) {
    const struct {
        uint32_t source_width, source_height, width, height;
    } cases[] = {
        {37, 23, 13, 9},   // r about 2.8 and 2.6
        {37, 23, 36, 22},  // r just above 1: support 1
        {31, 17, 31, 5},   // one axis unscaled
        {29, 3, 10, 1},    // one target row takes every source row
        {40, 20, 20, 10},  // r exactly 2
    };
    uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source_width << "x" << c.source_height << " to "
                                        << c.width << "x" << c.height);
        const gfx::RgbaImage source = test::random_picture(c.source_width, c.source_height, seed++);
        const gfx::RgbaImage out = test::resized(source, c.width, c.height);
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    const double expected =
                        reference_channel(source, c.width, c.height, x, y, channel);
                    const uint8_t got = out.bytes[(std::size_t{y} * c.width + x) * 4 + channel];
                    // Rounded to nearest; float sums may only tip a value lying on a half.
                    ASSERT_NEAR(got, expected, 0.5 + 1e-3)
                        << "pixel " << x << "," << y << " channel " << channel;
                }
            }
        }
    }
}

TEST(TriangleResize, AUniformPictureStaysUniform) {
    const struct {
        uint32_t source_width, source_height, width, height;
    } cases[] = {{7, 5, 3, 2}, {2048, 3, 1024, 1}, {1025, 9, 1024, 8}, {5, 5, 1, 1}};
    const uint8_t colour[4] = {200, 7, 255, 129};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source_width << "x" << c.source_height);
        gfx::RgbaImage source{c.source_width, c.source_height, {}};
        for (std::size_t i = 0; i < std::size_t{c.source_width} * c.source_height; ++i)
            source.bytes.insert(source.bytes.end(), std::begin(colour), std::end(colour));
        const gfx::RgbaImage out = test::resized(source, c.width, c.height);
        for (std::size_t i = 0; i < out.bytes.size(); ++i)
            ASSERT_EQ(out.bytes[i], colour[i % 4]) << "byte " << i;
    }
}

}  // namespace
}  // namespace tav
