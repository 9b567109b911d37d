// Where a hand picture's arm leaves it, read from the picture's edges and chosen for its pen tip.
#include "render/picture_arm.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/base/vec2_near.h"

namespace tav {
namespace {

// A 40 by 40 picture, transparent but for the given boxes (x0, y0, x1, y1 in pixels, ends
// excluded); each opaque pixel's red channel is six times its column and its green its row.
gfx::RgbaImage boxes(std::initializer_list<std::array<uint32_t, 4>> list) {
    // The side also sets the scale of the cases below, whose expected places are fractions of it:
    // pixel 10 is 10 / 40 = 0.25.
    constexpr uint32_t side = 40;
    gfx::RgbaImage picture{side, side, std::vector<uint8_t>(side * side * 4, 0)};
    for (const auto& [x0, y0, x1, y1] : list) {
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                // Rows follow one another from the top, four bytes to a pixel.
                uint8_t* p = &picture.bytes[(y * side + x) * 4];
                // The largest column, 39, gives 6 * 39 = 234, which still fits a byte. So a colour
                // names the pixel it was read from: {114, 39, 90, 255} is column 19 of row 39.
                p[0] = static_cast<uint8_t>(6 * x), p[1] = static_cast<uint8_t>(y), p[2] = 90;
                p[3] = 255;
            }
        }
    }
    return picture;
}

// The box {10, 5, 20, 40} meets the bottom edge in columns 10 to 19. The run's ends are expected
// at the pixels' outer borders, 10 / 40 = 0.25 and 20 / 40 = 0.5, but the colours there are those
// of the first and last pixels inside it, 10 and 19.
TEST(PictureArm, LeavesAcrossTheLongestRunOnAnEdgeAwayFromTheTip) {
    struct Leaves {
        ArmSide side;
        float from;
        float to;
        Vec2 direction;
        gfx::Color32 first;
        gfx::Color32 last;
    };
    const struct {
        const char* what;
        gfx::RgbaImage picture;
        Vec2 tip;
        // Left empty where no arm is expected; then only the emptiness of the edge is checked, not
        // the side or the direction.
        std::optional<Leaves> leaves;
    } cases[] = {
        {"straight down to the bottom",
         boxes({{10, 5, 20, 40}}),
         {15.0f / 40, 0.125f},
         Leaves{ArmSide::bottom, 0.25f, 0.5f, {0, 1}, {60, 39, 90, 255}, {114, 39, 90, 255}}},
        {"out to the right",
         boxes({{5, 25, 40, 35}}),
         {0.125f, 0.75f},
         Leaves{ArmSide::right, 0.625f, 0.875f, {1, 0}, {234, 25, 90, 255}, {234, 34, 90, 255}}},
        {"out to the left, a left hand's picture",
         boxes({{0, 25, 35, 35}}),
         {0.875f, 0.75f},
         Leaves{ArmSide::left, 0.625f, 0.875f, {-1, 0}, {0, 25, 90, 255}, {0, 34, 90, 255}}},
        {"up to the top from a tip below",
         boxes({{10, 0, 20, 35}}),
         {15.0f / 40, 0.875f},
         Leaves{ArmSide::top, 0.25f, 0.5f, {0, -1}, {60, 0, 90, 255}, {114, 0, 90, 255}}},
        {"the wider of two runs: the arm, not a finger at the side",
         boxes({{10, 5, 20, 40}, {30, 10, 40, 13}}),
         {15.0f / 40, 0.125f},
         Leaves{ArmSide::bottom, 0.25f, 0.5f, {0, 1}, {60, 39, 90, 255}, {114, 39, 90, 255}}},
        {"only the tip's own edges touched", boxes({{0, 0, 20, 20}}), {0.05f, 0.05f}, {}},
        {"a floating hand", boxes({{10, 5, 30, 35}}), {0.5f, 0.125f}, {}},
        {"a single pixel is no arm", boxes({{10, 5, 11, 40}}), {0.25f, 0.125f}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureArm arm = read_picture_arm(c.picture);
        const ArmExit exit = picture_arm_exit(arm, c.tip);
        if (!c.leaves) {
            EXPECT_TRUE(exit.edge.empty());
            continue;
        }
        // Must stop the test here, as front() and back() below may not be called on an empty edge.
        ASSERT_GE(exit.edge.size(), 2u);
        EXPECT_EQ(exit.side, c.leaves->side);
        EXPECT_FLOAT_EQ(exit.edge.front().along, c.leaves->from);
        EXPECT_FLOAT_EQ(exit.edge.back().along, c.leaves->to);
        test::expect_near(exit.direction, c.leaves->direction);
        EXPECT_EQ(exit.edge.front().colour, c.leaves->first);
        EXPECT_EQ(exit.edge.back().colour, c.leaves->last);
    }
}

// The second picture claims 4 by 4 pixels, which need 64 bytes, but holds 8: its size must not be
// believed when the edges are read.
TEST(PictureArm, AnEmptyOrShortPictureHasNoArm) {
    for (const gfx::RgbaImage& picture :
         {gfx::RgbaImage{}, gfx::RgbaImage{4, 4, std::vector<uint8_t>(8, 255)}}) {
        EXPECT_TRUE(picture_arm_exit(read_picture_arm(picture), {0.5f, 0.1f}).edge.empty());
    }
}

}  // namespace
}  // namespace tav
