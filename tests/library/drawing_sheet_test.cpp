// Every built-in drawing, finished, drawn by the pen and rasterised on one sheet with its name
// under it, compared with the sheet checked in beside this file. TAV_UPDATE_GOLDEN=1 rewrites the
// sheet: look at the whole library there.
#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "library/drawing_library.h"
#include "raster/painter_raster.h"
#include "render/drawing_progress.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"
#include "tests/gfx/font_test_fonts.h"
#include "tests/gfx/golden.h"

namespace tav {
namespace {

constexpr uint32_t columns = 12;
constexpr uint32_t cell = 110;
constexpr float pixels_per_unit = 0.42f;  // the 200-unit box in 84 pixels
constexpr float pen_width = 1.8f;

TEST(DrawingSheet, EveryDrawingFinishedWithItsName) {
    const std::span<const LibraryItem> items = drawing_library();
    const uint32_t rows = static_cast<uint32_t>((items.size() + columns - 1) / columns);
    const uint32_t width = columns * cell;
    const uint32_t height = rows * cell;
    gfx::Fonts fonts(gfx::test::test_fonts());
    gfx::Textures textures;
    TextureStore store;
    gfx::Painter painter({{0, 0}, {float(width), float(height)}}, 1.0f);
    const gfx::Color32 ink{34, 34, 40, 255};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LibraryItem& item = items[i];
        const Vec2 corner{float(i % columns * cell), float(i / columns * cell)};
        const ItemTransform transform{.centre = {corner.x + cell / 2.0f, corner.y + 47.0f}};
        paint_drawing_progress(
            painter, item.strokes, item.timing, 1.0f,
            [&](Vec2 q) { return drawing_point_to_board(transform, pixels_per_unit, q); },
            pen_width, ink,
            [](std::size_t stroke) {
                return stroke_style(std::nullopt, pen_width, pixels_per_unit, stroke);
            },
            14.0f);
        const auto label =
            fonts.layout(gfx::test::text_job(std::string(item.name), "Clean", 11.0f), 1.0f);
        painter.add_text(label, {corner.x + (cell - label->size.x) / 2.0f, corner.y + 94.0f}, 0.0f,
                         gfx::Color32{90, 90, 100, 255});
    }
    std::vector<uint8_t> frame(std::size_t{width} * height * 4, 255);
    rasterise_painter(painter, fonts, textures, store, frame, width, height);
    test::expect_matches_golden(
        std::filesystem::path(TAV_SOURCE_DIR) / "tests/library/golden/drawings.png", width, height,
        frame);
}

}  // namespace
}  // namespace tav
