/*
 * Holds the conversion of RGBA pictures to planar YUV 4:2:0 against two measures: an unrounded
 * floating-point formula, and the bytes its own one-pixel-at-a-time path gives. The pictures are
 * built pixel by pixel from a colour function, then converted either by the general entry point or
 * on lanes named by the test, limited to those the processor can run. The output is read as one
 * buffer with the luma plane first, then U, then V, the chroma planes having half the width and
 * height, rounded up.
 */
#include "export/yuv420.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/cpu_clones.h"
#include "export/yuv420_p.h"

namespace tav {
namespace {

struct Yuv {
    double y, u, v;
};

// BT.709 in the video range, unrounded.
Yuv reference(double r, double g, double b) {
    // The three weights sum to 1, so a grey's luma is its own value and both colour differences
    // are zero, which puts its chroma at 128.
    const double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    const double luma = kr * r + kg * g + kb * b;
    // Luma spans 16 to 235 and chroma 16 to 240. The largest b - luma is 255 * (1 - kb), so the
    // divisor brings it to 127.5 and the scale to 112. Pure red has luma 54.2, which gives y =
    // 62.6, u = 102.3 and v = 240: the 63, 102, 240 of the table below once rounded.
    return {16 + 219.0 / 255 * luma, 128 + 224.0 / 255 * (b - luma) / (2 * (1 - kb)),
            128 + 224.0 / 255 * (r - luma) / (2 * (1 - kr))};
}

// Calls colour_at once per pixel, row by row from the top, so a colour function that draws random
// numbers gives the same picture for the same generator state. Each pixel is opaque.
std::vector<uint8_t> picture(uint32_t width, uint32_t height, auto colour_at) {
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const std::array<uint8_t, 3> c = colour_at(x, y);
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    }
    return rgba;
}

// The lanes this processor runs.
std::vector<Yuv420Lanes> machine_lanes() {
    // Eight lanes are listed only where has_avx2() allows them; running them elsewhere could stop
    // the test on an illegal instruction.
    if (has_avx2()) return {Yuv420Lanes::one, Yuv420Lanes::four, Yuv420Lanes::eight};
    return {Yuv420Lanes::one, Yuv420Lanes::four};
}

const char* lanes_name(Yuv420Lanes lanes) {
    switch (lanes) {
        case Yuv420Lanes::one:
            return "one lane";
        case Yuv420Lanes::four:
            return "four lanes";
        case Yuv420Lanes::eight:
            return "eight lanes";
    }
    return "";
}

// Flat colours give the standard's values, rounded; alpha plays no part.
TEST(Yuv420, FlatColoursTakeTheBt709VideoRangeValues) {
    const struct {
        uint8_t r, g, b;
        uint8_t y, u, v;
    } cases[] = {
        {0, 0, 0, 16, 128, 128},     {255, 255, 255, 235, 128, 128}, {255, 0, 0, 63, 102, 240},
        {0, 255, 0, 173, 42, 26},    {0, 0, 255, 32, 240, 118},      {106, 191, 75, 157, 86, 95},
        {228, 87, 46, 114, 96, 192}, {128, 128, 128, 126, 128, 128},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> rgba = picture(4, 2, [&](uint32_t, uint32_t) {
            return std::array<uint8_t, 3>{c.r, c.g, c.b};
        });
        // A single transparent pixel among opaque ones: if alpha weighed in, the first luma sample
        // or the first block's chroma could change.
        rgba[3] = 0;
        std::vector<uint8_t> yuv(yuv420_size(4, 2));
        rgba_to_yuv420(rgba, 4, 2, yuv);
        // A 4 × 2 picture takes twelve bytes: eight of luma, then two of U and two of V, one for
        // each 2 × 2 block.
        const std::vector<uint8_t> want = {c.y, c.y, c.y, c.y, c.y, c.y,
                                           c.y, c.y, c.u, c.u, c.v, c.v};
        EXPECT_EQ(yuv, want) << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
    }
}

// Luma is each pixel's, chroma the mean of each 2 × 2 block's colours; an odd last row or column
// stands alone. Every sample is within rounding of the exact value on all lanes, on rows of whole
// vectors and with the rest of a row after them.
TEST(Yuv420, EachPlaneFollowsTheExactValuesAtEverySize) {
    // The seed is fixed, so a failure comes back on the next run. The generator runs on through
    // the loops, so each size on each lane count gets fresh noise.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const struct {
        uint32_t width, height;
    } sizes[] = {{1, 1}, {2, 2}, {3, 5}, {17, 4}, {35, 7}, {64, 9}};
    for (const Yuv420Lanes lanes : machine_lanes()) {
        SCOPED_TRACE(lanes_name(lanes));
        for (const auto& size : sizes) {
            const std::vector<uint8_t> rgba =
                picture(size.width, size.height, [&](uint32_t, uint32_t) {
                    return std::array<uint8_t, 3>{uint8_t(byte(random)), uint8_t(byte(random)),
                                                  uint8_t(byte(random))};
                });
            // Rounding up gives the odd last row or column its own chroma sample: 3 × 5 pixels
            // have 2 × 3 samples per chroma plane, 15 + 2 * 6 = 27 bytes in all.
            const uint32_t cw = (size.width + 1) / 2, ch = (size.height + 1) / 2;
            std::vector<uint8_t> yuv(yuv420_size(size.width, size.height));
            ASSERT_EQ(yuv.size(), std::size_t{size.width} * size.height + 2 * cw * ch);
            rgba_to_yuv420_on(lanes, rgba, size.width, size.height, yuv);
            auto channel = [&](uint32_t x, uint32_t y, int c) {
                return double(rgba[(std::size_t{y} * size.width + x) * 4 + c]);
            };
            for (uint32_t y = 0; y < size.height; ++y) {
                for (uint32_t x = 0; x < size.width; ++x) {
                    const Yuv want =
                        reference(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2));
                    // Rounding to the nearest byte is off by up to 0.5; the other 0.01 leaves room
                    // for small errors in the conversion's own arithmetic.
                    ASSERT_LE(std::abs(yuv[y * size.width + x] - want.y), 0.51) << x << ", " << y;
                }
            }
            const uint8_t* u = yuv.data() + std::size_t{size.width} * size.height;
            const uint8_t* v = u + std::size_t{cw} * ch;
            for (uint32_t y = 0; y < ch; ++y) {
                for (uint32_t x = 0; x < cw; ++x) {
                    double mean[3] = {};
                    int count = 0;
                    // The upper bounds clip the block to the picture, and count follows the pixels
                    // really visited. At 3 × 5 the block x = 1, y = 2 holds only the pixel (2, 4),
                    // so its mean is divided by 1, not 4.
                    for (uint32_t py = 2 * y; py < std::min(2 * y + 2, size.height); ++py) {
                        for (uint32_t px = 2 * x; px < std::min(2 * x + 2, size.width);
                             ++px, ++count)
                            for (int c = 0; c < 3; ++c)
                                mean[c] += channel(px, py, c);
                    }
                    const Yuv want = reference(mean[0] / count, mean[1] / count, mean[2] / count);
                    ASSERT_LE(std::abs(u[y * cw + x] - want.u), 0.51) << size.width << ": " << x;
                    ASSERT_LE(std::abs(v[y * cw + x] - want.v), 0.51) << size.width << ": " << x;
                }
            }
        }
    }
}

// Vectors give the very bytes of one pixel at a time, so that a video does not change with the
// machine: for every colour (sums that fall exactly on a rounding step included), and at every
// width around the vectors' sizes, odd heights too, on noise and on the extreme channel values.
TEST(Yuv420, VectorsGiveTheBytesOfOnePixelAtATime) {
    // Returns whether all lanes agree, so that the caller's ASSERT_TRUE can stop at the first bad
    // picture, while the EXPECT inside still names each lane count that differs.
    const auto same_bytes = [](const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
        std::vector<uint8_t> one(yuv420_size(width, height));
        rgba_to_yuv420_on(Yuv420Lanes::one, rgba, width, height, one);
        bool same = true;
        for (const Yuv420Lanes lanes : machine_lanes()) {
            std::vector<uint8_t> yuv(one.size());
            rgba_to_yuv420_on(lanes, rgba, width, height, yuv);
            // The offset of the first differing byte, or the buffer's size when there is none. An
            // offset below width * height lies in the luma plane.
            const auto differ = std::ranges::mismatch(yuv, one).in1 - yuv.begin();
            EXPECT_EQ(differ, std::ssize(yuv)) << "first differing byte of " << width << " × "
                                               << height << " on " << lanes_name(lanes);
            same = same && differ == std::ssize(yuv);
        }
        return same;
    };
    // Red along each row, green down the columns, blue in 16 × 16 tiles.
    std::vector<uint8_t> every_colour(std::size_t{4096} * 4096 * 4);
    // The 4096 × 4096 pixels are 2^24, one for each colour. The low eight bits of x and y are red
    // and green, their high four bits together make blue: x = 300, y = 600 gives 44, 88 and 1 + 2
    // * 16 = 33.
    for (std::size_t i = 0; i < every_colour.size() / 4; ++i) {
        const std::size_t x = i % 4096, y = i / 4096;
        const uint8_t rgba[] = {uint8_t(x), uint8_t(y), uint8_t(x / 256 + y / 256 * 16), 255};
        std::memcpy(every_colour.data() + 4 * i, rgba, 4);
    }
    ASSERT_TRUE(same_bytes(every_colour, 4096, 4096));

    std::mt19937 random(11);
    const auto noise = [&](uint32_t, uint32_t) {
        return std::array<uint8_t, 3>{uint8_t(random()), uint8_t(random()), uint8_t(random())};
    };
    // One random number decides all three channels by its low bits, giving the eight corners of
    // the colour cube, where the sums reach their limits.
    const auto extremes = [&](uint32_t, uint32_t) {
        const uint32_t bits = random();
        return std::array<uint8_t, 3>{uint8_t(bits & 1 ? 255 : 0), uint8_t(bits & 2 ? 255 : 0),
                                      uint8_t(bits & 4 ? 255 : 0)};
    };
    for (uint32_t height = 1; height <= 4; ++height) {
        for (uint32_t width = 1; width <= 50; ++width) {
            ASSERT_TRUE(same_bytes(picture(width, height, noise), width, height));
            ASSERT_TRUE(same_bytes(picture(width, height, extremes), width, height));
        }
    }
}

}  // namespace
}  // namespace tav
