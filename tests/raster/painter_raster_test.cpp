#include "raster/painter_raster.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gfx/font_test_fonts.h"

namespace tav {
namespace {

constexpr uint32_t width = 320;
constexpr uint32_t height = 240;

// Three passes: small text and a line, then the alphabet in many large sizes, which needs a
// taller atlas, then the small text again.
void paint_pass(gfx::Fonts& fonts, gfx::Painter& painter, uint32_t k) {
    if (k == 1) {
        for (float size = 60.0f; size <= 150.0f; size += 10.0f) {
            const auto galley = fonts.layout(
                gfx::test::text_job("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Clean", size), 1.0f);
            painter.add_text(galley, {-size * 4.0f, size - 60.0f}, 0.0f, gfx::white);
        }
        return;
    }
    const auto galley = fonts.layout(gfx::test::text_job("Leaves make food", "Clean", 18.0f), 1.0f);
    painter.add_text(galley, {10.0f + static_cast<float>(k), 20.0f}, 0.2f, gfx::white);
    painter.add_segment({10.0f, 200.0f}, {300.0f, 150.0f}, {3.0f, gfx::Color32{0, 90, 0, 255}});
}

// Each pass alone on black, taken as the bands finish it, the rows then cleared for the next.
struct Passes {
    gfx::Fonts fonts{gfx::test::test_fonts()};
    gfx::Textures textures;
    TextureStore store;
    std::vector<uint8_t> frame = std::vector<uint8_t>(std::size_t{width} * height * 4, 7);
    std::vector<std::vector<uint8_t>> drawn =
        std::vector<std::vector<uint8_t>>(3, std::vector<uint8_t>(frame.size()));

    // Draws `painters`, passes `first` onwards.
    void draw(std::span<const gfx::Painter> painters, uint32_t first) {
        auto clear = [](std::span<uint8_t> rows, uint32_t) { std::ranges::fill(rows, 0); };
        auto keep = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                        std::span<const WrittenColumns>) {
            std::ranges::copy(rows, drawn[first + k].begin() + first_row * width * 4);
            std::ranges::fill(rows, 0);
        };
        rasterise_painters(painters, fonts, textures, store, frame, width, height,
                           first == 0 ? BandTask(clear) : BandTask(), keep);
    }
};

// Drawing each pass as soon as it is painted gives the bytes of drawing all of them once all are
// painted, though text painted later grows the atlas in between.
TEST(RasterisePainters, PassesDrawnAsTheyArePaintedMatchThemDrawnTogether) {
    const gfx::Rect screen{{0.0f, 0.0f}, {width, height}};
    Passes together;
    together.fonts.begin_fresh_frame();
    std::vector<gfx::Painter> painters;
    for (uint32_t k = 0; k < 3; ++k)
        paint_pass(together.fonts, painters.emplace_back(screen, 1.0f), k);
    together.draw(painters, 0);

    Passes apart;
    apart.fonts.begin_fresh_frame();
    uint32_t atlas_height = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        gfx::Painter painter(screen, 1.0f);
        paint_pass(apart.fonts, painter, k);
        apart.draw(std::span(&painter, 1), k);
        if (k == 0) atlas_height = apart.fonts.atlas().height;
    }
    EXPECT_GT(apart.fonts.atlas().height, atlas_height) << "the atlas grew after the first pass";

    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(apart.drawn[k] == together.drawn[k]) << "pass " << k;
        EXPECT_GT(std::ranges::count_if(together.drawn[k], [](uint8_t b) { return b != 0; }), 500)
            << "pass " << k << " drew text";
    }
}

}  // namespace
}  // namespace tav
