/*
 * Checks the conversions between sRGB bytes and linear light and the premultiplying by alpha built
 * on them, with the pixel-array version held to the single-colour one.
 */
#include "gfx/color.h"

#include <vector>

#include <gtest/gtest.h>

namespace tav::gfx {
namespace {

TEST(Color, SrgbBytesSurviveTheTripThroughLinearLight) {
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(srgb_from_linear(linear_from_srgb(static_cast<uint8_t>(v))), v) << v;
    }
    EXPECT_FLOAT_EQ(linear_from_srgb(0), 0.0f);
    EXPECT_NEAR(linear_from_srgb(255), 1.0f, 1e-6f);
    EXPECT_NEAR(linear_from_srgb(128), 0.2158605f, 1e-6f);
    // Light outside 0 to 1 is clamped to the nearest end rather than wrapping round in the byte.
    EXPECT_EQ(srgb_from_linear(-1.0f), 0);
    EXPECT_EQ(srgb_from_linear(2.0f), 255);
}

TEST(Color, PremultipliesInLinearLight) {
    EXPECT_EQ(premultiplied(200, 100, 50, 255), (Color32{200, 100, 50, 255}));
    EXPECT_EQ(premultiplied(200, 100, 50, 0), transparent);
    // Half of white in linear light is sRGB 188, not 128.
    EXPECT_EQ(premultiplied(255, 255, 255, 128), (Color32{188, 188, 188, 128}));
    EXPECT_EQ(premultiplied(0, 0, 0, 128), (Color32{0, 0, 0, 128}));
}

TEST(Premultiply, PixelsMatchTheColourRuleForEveryChannelAndAlpha) {
    std::vector<uint8_t> rgba;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            const auto push = [&](int r, int g, int b) {
                rgba.insert(rgba.end(), {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)});
            };
            // For each alpha, red climbs while green falls through all 256 values, and blue goes
            // from 0 to 127.
            push(c, 255 - c, c / 2);
        }
    }
    std::vector<Color32> out(rgba.size() / 4);
    premultiply_pixels(rgba, out);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const uint8_t* p = &rgba[i * 4];
        // The index tells the input: 33000 is alpha 128 and c = 232, as 128 * 256 + 232.
        ASSERT_EQ(out[i], premultiplied(p[0], p[1], p[2], p[3])) << i;
    }
}

}  // namespace
}  // namespace tav::gfx
