// The gallery's raster hand, assets/hands/photo-marker.png, is our own picture and is made here:
// the shaded hand holding a marker, bare-armed and without a shadow, at one pixel per hand unit,
// drawn four times finer and averaged down so that its edges are smooth, cut out on a transparent
// ground (unmultiplied RGBA). Its pen tip sits near the top-left corner and the arm leaves at the
// bottom edge. TAV_UPDATE_GOLDEN=1 makes it anew: look at it, shrink the file losslessly (the one
// checked in went through `convert -define png:compression-level=9`), and rebuild so that it is
// embedded.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "gfx/color.h"
#include "raster/painter_raster.h"
#include "raster/texture_store.h"
#include "render/gallery_hands.h"
#include "render/shaded_hand.h"
#include "tests/gfx/golden.h"
#include "tests/render/contact_sheet.h"

namespace tav {
namespace {

constexpr uint32_t fine = 4;  // samples a side per pixel
// The figure's bounds at rest, the arm cut where its end would show.
constexpr uint32_t photo_width = 682;
constexpr uint32_t photo_height = 993;
constexpr Vec2 tip{3.0f, 3.0f};  // pixels from the top-left corner

// Pixels per hand unit: 1, so the picture is as tall as `photo_height` hand units.
gfx::RgbaImage make_photo() {
    const uint32_t fine_width = photo_width * fine;
    const uint32_t fine_height = photo_height * fine;
    gfx::Painter painter({{0, 0}, {float(fine_width), float(fine_height)}}, 1.0f);
    paint_shaded_hand(painter, tip * static_cast<float>(fine), static_cast<float>(fine),
                      {.t = 0.0f,
                       .skin = {240, 200, 170},
                       .pen = Pen::Marker,
                       .look = HandLook::Realistic,
                       .sleeve = Sleeve::BareArm,
                       .hand_shadow = false});
    std::vector<uint8_t> frame(std::size_t{fine_width} * fine_height * 4, 0);
    gfx::Textures textures;
    TextureStore store;
    rasterise_painter(painter, test::sheet_fonts().fonts, textures, store, frame, fine_width,
                      fine_height);

    // Averaged in linear light, premultiplied as the frame holds it, then unmultiplied.
    gfx::RgbaImage photo{.width = photo_width, .height = photo_height, .bytes = {}};
    photo.bytes.resize(std::size_t{photo_width} * photo_height * 4);
    for (uint32_t y = 0; y < photo_height; ++y) {
        for (uint32_t x = 0; x < photo_width; ++x) {
            float sums[4] = {};
            for (uint32_t sy = 0; sy < fine; ++sy) {
                for (uint32_t sx = 0; sx < fine; ++sx) {
                    const uint8_t* p =
                        &frame[((std::size_t{y} * fine + sy) * fine_width + x * fine + sx) * 4];
                    for (int c = 0; c < 3; ++c)
                        sums[c] += gfx::linear_from_srgb(p[c]);
                    sums[3] += static_cast<float>(p[3]) / 255.0f;
                }
            }
            uint8_t* out = &photo.bytes[(std::size_t{y} * photo_width + x) * 4];
            const float alpha = sums[3] / (fine * fine);
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
            if (out[3] == 0) continue;
            for (int c = 0; c < 3; ++c)
                out[c] = gfx::srgb_from_linear(sums[c] / (fine * fine) / alpha);
        }
    }
    return photo;
}

TEST(PhotoHand, IsTheShadedHandHoldingAMarker) {
    const gfx::RgbaImage photo = make_photo();
    test::expect_matches_golden(
        std::filesystem::path(TAV_SOURCE_DIR) / "assets/hands/photo-marker.png", photo.width,
        photo.height, photo.bytes);

    // The gallery row places the picture by its tip and draws it as large as the shaded hand:
    // `photo_height` hand units tall at 330 painter units per scale.
    const HandAsset& row = gallery_hands()[0];
    EXPECT_EQ(row.id, "photo-marker");
    EXPECT_FLOAT_EQ(row.tip_x, tip.x / photo_width);
    EXPECT_FLOAT_EQ(row.tip_y, tip.y / photo_height);
    EXPECT_FLOAT_EQ(row.scale, photo_height / 330.0f);
    EXPECT_EQ(row.wrist_x, 0.0f);

    // The arm carried on past the picture takes the colours of its bottom edge, side to side.
    ASSERT_EQ(row.arm.edge.size(), 5u);
    for (const ArmEdgePoint& point : row.arm.edge) {
        // The sides sit on the anti-aliased fringe: their colour is taken a pixel or two inside.
        const float x = std::clamp(point.along * photo_width, 532.0f, 677.0f);
        const uint8_t* pixel =
            &photo.bytes[(std::size_t{photo_height - 1} * photo_width + static_cast<uint32_t>(x)) *
                         4];
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel[3], 255);
        const uint8_t colour[] = {point.colour.r, point.colour.g, point.colour.b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[c], colour[c], 3);
    }
}

}  // namespace
}  // namespace tav
