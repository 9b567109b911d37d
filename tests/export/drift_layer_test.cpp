// The drift layer's taps: where a frame's pixels read the layer, and how they lie over the
// background.
#include <array>
#include <cmath>
#include <cstdint>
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

}  // namespace
}  // namespace tav
