/*
 * Checks how an opacity becomes the alpha byte of a premultiplied colour, for an item's ink, the
 * highlight and the marks. The byte is cut down to a whole number, not rounded, and held within 0
 * to 255, and NaN counts as transparent.
 */
#include "render/item_colours.h"

#include <limits>

#include <gtest/gtest.h>

namespace tav {
namespace {

constexpr Rgb ink{200, 100, 50};

TEST(ItemColours, AlphaByteTruncatedThenPremultipliedInLinearLight) {
    const struct {
        float alpha;
        gfx::Color32 colour;
    } cases[] = {
        {0.001f, gfx::transparent},  // 0.255 truncates to 0
        {0.0f, gfx::transparent},
        {-3.0f, gfx::transparent},
        {std::numeric_limits<float>::quiet_NaN(), gfx::transparent},
        {1.0f, {200, 100, 50, 255}},
        {1.7f, {200, 100, 50, 255}},
        {0.5f, gfx::premultiplied(200, 100, 50, 127)},  // 127.5 truncates
        {0.999f, gfx::premultiplied(200, 100, 50, 254)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour_with_alpha(ink, c.alpha), c.colour) << c.alpha;
    // Checked on its own as well, so that the truncation does not rest on premultiplied() alone.
    EXPECT_EQ(colour_with_alpha(ink, 0.5f).a, 127);
}

TEST(ItemColours, HighlightAndMarks) {
    EXPECT_EQ(highlight_colour(1.0f), gfx::premultiplied(255, 226, 64, 150));
    // Full strength is alpha 150, not 255, so half is 75. Strength 5 would give 750 and stops at
    // 255, and 0.001 gives 0.15, which truncates to nothing.
    EXPECT_EQ(highlight_colour(0.5f), gfx::premultiplied(255, 226, 64, 75));
    EXPECT_EQ(highlight_colour(5.0f), (gfx::Color32{255, 226, 64, 255}));
    EXPECT_EQ(highlight_colour(0.001f), gfx::transparent);
    EXPECT_EQ(mark_colour(1.0f), (gfx::Color32{228, 72, 58, 255}));
    EXPECT_EQ(mark_colour(0.5f), gfx::premultiplied(228, 72, 58, 127));
    EXPECT_EQ(mark_colour(0.0f), gfx::transparent);
}

}  // namespace
}  // namespace tav
