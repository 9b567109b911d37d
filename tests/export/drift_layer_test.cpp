// The drift layer's taps: where a frame's pixels read the layer, and how they lie over the
// background.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "export/drift_layer.h"

namespace tav {
namespace {

constexpr uint32_t width = 64;
constexpr uint32_t height = 36;
constexpr float across = 1920.0f;

TEST(DriftLayer, AFrameAtTheLayersViewTakesTheAverageOfEachTwoByTwoOverTheBackground) {
    // A layer at twice the size: one translucent red texel and one opaque blue 2 × 2 block.
    std::vector<uint8_t> layer(std::size_t{width} * height * 16, 0);
    auto texel = [&](uint32_t x, uint32_t y) { return layer.data() + (y * width * 2 + x) * 4; };
    const std::array<uint8_t, 4> red{100, 0, 0, 100};
    std::copy(red.begin(), red.end(), texel(10, 4));
    for (const uint32_t y : {20u, 21u}) {
        for (const uint32_t x : {40u, 41u}) {
            const std::array<uint8_t, 4> blue{0, 0, 255, 255};
            std::copy(blue.begin(), blue.end(), texel(x, y));
        }
    }
    std::vector<uint8_t> tiles;
    mark_drift_tiles(layer, width * 2, height * 2, tiles);
    const std::vector<uint8_t> background(std::size_t{width} * height * 4, 200);
    const Camera view{{900.0f, 500.0f}, 1.2f};
    const DriftMap map = drift_map(view, view, width, height, across, 2);
    ASSERT_TRUE(drift_taps_inside(map, width, height, 2));
    std::vector<uint8_t> frame(background.size());
    compose_drift_rows(frame, 0, background, width, layer, tiles, 2, map);
    auto pixel = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = frame.data() + (y * width + x) * 4;
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    // A quarter of the red texel (25, alpha 25) over 200: 25 + 200 · 230 / 255.
    EXPECT_EQ(pixel(5, 2), (std::array<uint8_t, 4>{205, 180, 180, 205}));
    EXPECT_EQ(pixel(20, 10), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(21, 10), (std::array<uint8_t, 4>{200, 200, 200, 200}));
    EXPECT_EQ(pixel(6, 2), (std::array<uint8_t, 4>{200, 200, 200, 200}));
}

TEST(DriftLayer, FramesNearAViewShareALayerThatHoldsEveryTap) {
    // Views as a drifting camera passes them, some on either side of a rung of the zoom ladder
    // or of a line of the centre's grid.
    const Camera first{{900.0f, 500.0f}, 1.2f};
    struct Case {
        Camera view;
        bool shares;  // the layer of `first`
    };
    const std::array cases{
        Case{{{900.3f, 500.2f}, 1.2004f}, true}, Case{{{915.0f, 497.0f}, 1.2f}, false},
        Case{{{900.0f, 500.0f}, 1.25f}, false},  Case{{{640.0f, 350.0f}, 0.5f}, false},
        Case{{{1500.0f, 900.0f}, 3.7f}, false},
    };
    const Camera layer = drift_layer_view(first, width, height, across);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.zoom);
        const Camera own = drift_layer_view(c.view, width, height, across);
        EXPECT_EQ(own == layer, c.shares);
        EXPECT_TRUE(
            drift_taps_inside(drift_map(own, c.view, width, height, across, 2), width, height, 2));
    }
    // A camera drifting over several rungs and lines of the grid, in a frame of 1080p.
    for (int i = 0; i < 2000; ++i) {
        const float at = static_cast<float>(i);
        const Camera view{{860.0f + 0.37f * at, 500.0f + 0.29f * at}, 1.2f * std::pow(1.0001f, at)};
        const Camera own = drift_layer_view(view, 1920, 1080, across);
        ASSERT_TRUE(drift_taps_inside(drift_map(own, view, 1920, 1080, across, 2), 1920, 1080, 2))
            << i;
    }
    // A layer zoomed in past the frame leaves the frame's edges without taps.
    const Camera closer{first.center, first.zoom * 1.05f};
    EXPECT_FALSE(
        drift_taps_inside(drift_map(closer, first, width, height, across, 2), width, height, 2));
}

// Every frame pixel against the bilinear blend of its four texels (weights in 256ths of the tap,
// rounded), laid "over" the background and held to 255, on random texels in scattered blocks
// (colours passing their alpha too, as the rasteriser's may) and views that tap between texels.
TEST(DriftLayer, EachPixelIsTheBlendOfItsFourTexelsOverTheBackground) {
    std::mt19937 random(7);
    auto byte = [&] { return static_cast<uint8_t>(random() & 255); };
    std::vector<uint8_t> layer(std::size_t{width} * height * 16, 0);
    for (int block = 0; block < 12; ++block) {
        const uint32_t x0 = random() % (width * 2 - 8);
        const uint32_t y0 = random() % (height * 2 - 8);
        for (uint32_t y = y0; y < y0 + 8; ++y) {
            for (uint32_t x = x0; x < x0 + 8; ++x) {
                uint8_t* t = layer.data() + (std::size_t{y} * width * 2 + x) * 4;
                t[3] = random() % 3 == 0 ? 255 : byte();
                for (int c = 0; c < 3; ++c)
                    t[c] = random() % 8 == 0 ? byte() : static_cast<uint8_t>(byte() * t[3] / 255);
            }
        }
    }
    std::vector<uint8_t> tiles;
    mark_drift_tiles(layer, width * 2, height * 2, tiles);
    std::vector<uint8_t> background(std::size_t{width} * height * 4);
    for (uint8_t& b : background)
        b = byte();
    const Camera first{{900.0f, 500.0f}, 1.2f};
    const Camera at = drift_layer_view(first, width, height, across);
    for (const Camera view :
         {first, Camera{{901.7f, 499.1f}, 1.2031f}, Camera{{898.9f, 500.6f}, 1.195f}}) {
        SCOPED_TRACE(view.zoom);
        const DriftMap map = drift_map(at, view, width, height, across, 2);
        ASSERT_TRUE(drift_taps_inside(map, width, height, 2));
        std::vector<uint8_t> frame(background.size());
        compose_drift_rows(frame, 0, background, width, layer, tiles, 2, map);
        // A tap in 256ths of a texel, rounded.
        auto tap = [&](int64_t start, uint32_t i) {
            return (start + map.step * i + (1 << 23)) >> 24;
        };
        for (uint32_t y = 0; y < height; ++y) {
            const int64_t ty = tap(map.y0, y);
            for (uint32_t x = 0; x < width; ++x) {
                const int64_t tx = tap(map.x0, x);
                const auto fx = static_cast<uint32_t>(tx & 255);
                const auto fy = static_cast<uint32_t>(ty & 255);
                auto texel = [&](int64_t dx, int64_t dy, int c) -> uint32_t {
                    return layer[(((ty >> 8) + dy) * width * 2 + (tx >> 8) + dx) * 4 + c];
                };
                auto blend = [&](int c) {
                    const uint32_t sum = texel(0, 0, c) * (256 - fx) * (256 - fy) +
                                         texel(1, 0, c) * fx * (256 - fy) +
                                         texel(0, 1, c) * (256 - fx) * fy +
                                         texel(1, 1, c) * fx * fy;
                    return (sum + 32768) >> 16;
                };
                const uint32_t alpha = blend(3);
                for (int c = 0; c < 4; ++c) {
                    const uint32_t under = background[(y * width + x) * 4 + c];
                    const uint32_t over =
                        blend(c) +
                        static_cast<uint32_t>(std::lround(under * (255 - alpha) / 255.0));
                    ASSERT_EQ(frame[(y * width + x) * 4 + c], std::min(over, 255u))
                        << x << ", " << y << " channel " << c;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tav
