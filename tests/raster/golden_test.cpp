// Whole frames painted, tessellated and rasterised, compared with pictures checked in beside
// this file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "raster/painter_raster.h"
#include "tests/gfx/font_test_fonts.h"
#include "tests/gfx/golden.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const fs::path golden_dir = fs::path(TAV_SOURCE_DIR) / "tests/raster/golden";

struct Picture {
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> bytes;
};

// A white opaque frame with what `paint` draws on it.
template <class Paint>
Picture render(uint32_t width, uint32_t height, float pixels_per_point, Paint&& paint) {
    gfx::Fonts fonts(gfx::test::test_fonts());
    gfx::Textures textures;
    TextureStore store;
    gfx::Painter painter({{0, 0}, {width / pixels_per_point, height / pixels_per_point}},
                         pixels_per_point);
    paint(painter, fonts);
    Picture picture{width, height, std::vector<uint8_t>(std::size_t{width} * height * 4, 255)};
    rasterise_painter(painter, fonts, textures, store, picture.bytes, width, height);
    return picture;
}

void expect_matches_golden(const Picture& picture, const std::string& name) {
    test::expect_matches_golden(golden_dir / (name + ".png"), picture.width, picture.height,
                                picture.bytes);
}

struct TextCase {
    float size;
    uint32_t width;
    uint32_t height;
};
constexpr TextCase text_cases[] = {{12, 90, 20}, {48, 330, 64}, {200, 1320, 250}};

Picture hello_world(const TextCase& c) {
    return render(c.width, c.height, 1.0f, [&](gfx::Painter& painter, gfx::Fonts& fonts) {
        auto galley = fonts.layout(gfx::test::text_job("Hello, world", "Clean", c.size), 1.0f);
        EXPECT_LE(galley->size.x + 4, c.width);
        painter.add_text(galley, {4, 2}, 0.0f, gfx::white);
    });
}

TEST(GoldenFrames, TextAtThreeSizes) {
    for (const TextCase& c : text_cases) {
        expect_matches_golden(hello_world(c), fmt::format("text-{}", c.size));
    }
}

// Glyphs are rasterised at the size they are drawn, so the edges of large text are as crisp as
// those of small text: about one grey pixel per pixel of edge. A magnified small atlas would
// smear each edge over as many pixels as it was magnified.
double grey_per_edge(const Picture& p) {
    const auto value = [&](uint32_t x, uint32_t y) {
        return p.bytes[(std::size_t{y} * p.width + x) * 4];
    };
    std::size_t grey = 0;
    std::size_t edges = 0;  // neighbours on either side of half-grey
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint8_t v = value(x, y);
            if (v > 24 && v < 231) ++grey;
            if (x + 1 < p.width && (v < 128) != (value(x + 1, y) < 128)) ++edges;
            if (y + 1 < p.height && (v < 128) != (value(x, y + 1) < 128)) ++edges;
        }
    }
    return edges == 0 ? 0.0 : double(grey) / double(edges);
}

TEST(GoldenFrames, LargeTextIsAsSharpAsSmallText) {
    for (const TextCase& c : text_cases)
        EXPECT_LT(grey_per_edge(hello_world(c)), 1.5) << c.size;
}

// The same strokes, in points, at 1 and 4 pixels per point.
Picture strokes(float pixels_per_point) {
    const auto side = [&](float points) {
        return static_cast<uint32_t>(points * pixels_per_point);
    };
    return render(side(160), side(120), pixels_per_point, [](gfx::Painter& painter, gfx::Fonts&) {
        std::vector<Vec2> spiral;
        for (int i = 0; i < 120; ++i) {
            const float a = 0.15f * i;
            spiral.push_back({50 + std::cos(a) * i * 0.35f, 60 + std::sin(a) * i * 0.35f});
        }
        painter.add_polyline(std::move(spiral), false, {2.5f, gfx::Color32{30, 30, 40, 255}});
        painter.add_polyline({{100, 20}, {115, 60}, {130, 20}, {145, 60}}, false,
                             {4.0f, gfx::Color32{200, 40, 40, 255}});
        painter.add_circle({125, 90}, 18, gfx::transparent, {1.5f, gfx::Color32{40, 90, 200, 255}});
        painter.add_segment({10, 110}, {150, 104}, {0.5f, gfx::black});
    });
}

TEST(GoldenFrames, StrokesAtOneAndFourTimesScale) {
    expect_matches_golden(strokes(1.0f), "strokes-1x");
    expect_matches_golden(strokes(4.0f), "strokes-4x");
}

}  // namespace
}  // namespace tav
