// "Hello, world" written by the pen at three moments, rasterised and compared with pictures
// checked in beside this file.
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "raster/painter_raster.h"
#include "render/drawing_progress.h"
#include "render/pen_layout.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"
#include "tests/gfx/font_test_fonts.h"
#include "tests/gfx/golden.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t width = 420;
constexpr uint32_t height = 90;
constexpr float pixels_per_unit = 1.6f;

// Returns width × height pixels of four bytes, row by row, with the text written as far as
// progress, from 0 to 1. Fonts, textures and store are made anew on each call, so no moment
// depends on the one before it.
std::vector<uint8_t> written(float progress) {
    gfx::Fonts fonts(gfx::test::test_fonts());
    gfx::Textures textures;
    TextureStore store;
    gfx::Painter painter({{0, 0}, {float(width), float(height)}}, 1.0f);
    const auto layout = layout_pen_text("Hello, world");
    const ItemTransform item{.centre = {width / 2.0f, height / 2.0f}, .rotation = -0.05f};
    // Half the layout's size, taken as the text's origin so that its middle falls on the item's
    // centre, (210, 45).
    const Vec2 origin{layout->width / 2, layout->height / 2};
    // 0.055 × 30 × 1.6 = 2.64 pixels.
    const float pen_width = 0.055f * 30 * pixels_per_unit;
    const auto tip = paint_drawing_progress(
        painter, layout->strokes, layout->timing, progress,
        [&](Vec2 q) { return text_point_to_board(item, origin, pixels_per_unit, q); }, pen_width,
        gfx::Color32{25, 35, 90, 255},
        [&](std::size_t i) {
            return text_stroke_style(std::nullopt, pen_width, pixels_per_unit, i);
        },
        6.0f);
    // A red dot shows where the pen is, when there is a tip to show.
    if (tip) painter.add_circle(*tip, 3, gfx::Color32{200, 30, 30, 255});
    // Every byte starts at 255, which makes the paper opaque white under the ink.
    std::vector<uint8_t> frame(std::size_t{width} * height * 4, 255);
    rasterise_painter(painter, fonts, textures, store, frame, width, height);
    return frame;
}

TEST(HandwritingGolden, HelloWorldAtAQuarterHalfAndWhole) {
    for (int percent : {25, 50, 100}) {
        SCOPED_TRACE(percent);
        // Dividing by a float keeps the fraction: 25 gives 0.25, where whole numbers would give 0.
        test::expect_matches_golden(
            fs::path(TAV_SOURCE_DIR) / fmt::format("tests/render/golden/hello-{}.png", percent),
            width, height, written(percent / 100.0f));
    }
}

}  // namespace
}  // namespace tav
