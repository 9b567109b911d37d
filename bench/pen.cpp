// Writes a 200-character handwritten paragraph across a 1920x1080 frame for 250 frames, the pen
// advancing and the lines boiling, and times per frame the layout (a cache hit, as every frame
// after the first; and a miss, timed over new texts), the painting, and the rasterising of the
// painted meshes. Before that it counts the allocations of one long stroke's mesh, which must not
// grow with its points. The last line is layout plus painting divided by rasterising.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "gfx/fonts.h"
#include "gfx/painter.h"
#include "gfx/tessellator.h"
#include "gfx/textures_store.h"
#include "raster/painter_raster.h"
#include "render/drawing_progress.h"
#include "render/pen_layout.h"
#include "render/pen_stroke.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Every allocation of the program is counted, so the long-stroke check can see them.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace tav;
using Clock = std::chrono::steady_clock;

constexpr uint32_t width = 1920;
constexpr uint32_t height = 1080;
constexpr int frames = 250;
constexpr float fps = 30.0f;

const std::string paragraph =
    "Every good explainer starts with one clear idea,\n"
    "drawn by hand, one stroke after another, while the\n"
    "camera follows the pen across the board and a calm\n"
    "voice tells the story of each picture in turn now";

double micros_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct StrokeCost {
    std::size_t paint_allocations;
    std::size_t tessellate_allocations;
    std::size_t vertices;
    std::size_t vertex_capacity;
    std::size_t indices;
    std::size_t index_capacity;
};

// One wobbling, tapered spiral of `points` points, painted after a warm-up stroke of the same size
// (the painting thread's reusable buffers are then as large as they need to be).
StrokeCost long_stroke(std::size_t points) {
    std::vector<Vec2> spiral;
    for (std::size_t i = 0; i < points; ++i) {
        const float a = 0.01f * static_cast<float>(i);
        spiral.push_back(
            {960 + std::cos(a) * (50 + 0.01f * i), 540 + std::sin(a) * (50 + 0.01f * i)});
    }
    const StrokeStyle style = stroke_style(7u, 6, 1.5f, 3);
    const gfx::Rect screen{{0, 0}, {float(width), float(height)}};
    {
        gfx::Painter warm(screen, 1.0f);
        paint_pen_stroke(warm, spiral, 6, gfx::black, style);
    }
    gfx::Painter painter(screen, 1.0f);
    const std::size_t before = allocations.load();
    paint_pen_stroke(painter, spiral, 6, gfx::black, style);
    const std::size_t painted = allocations.load();
    const auto primitives = gfx::tessellate(painter.shapes(), 1.0f, 1, 1);
    const std::size_t tessellated = allocations.load();
    const gfx::Mesh& mesh = std::get<gfx::Mesh>(painter.shapes().front().shape);
    return {painted - before,         tessellated - painted, mesh.vertices.size(),
            mesh.vertices.capacity(), mesh.indices.size(),   mesh.indices.capacity()};
}

}  // namespace

int main() {
    for (std::size_t points : {std::size_t{2750}, std::size_t{27500}}) {
        const StrokeCost cost = long_stroke(points);
        fmt::print(
            "{:>6}-point stroke: {} vertices (capacity {}), {} indices (capacity {}); "
            "{} allocations painting, {} tessellating\n",
            points, cost.vertices, cost.vertex_capacity, cost.indices, cost.index_capacity,
            cost.paint_allocations, cost.tessellate_allocations);
    }

    auto inter = gfx::load_font_file("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    if (!inter) {
        fmt::print(stderr, "{}\n", inter.error());
        return 1;
    }
    gfx::Fonts fonts(gfx::FontDefinitions{.fonts = {{"Inter", *inter}},
                                          .families = {{"Clean", {"Inter"}}},
                                          .default_family = "Clean"});
    gfx::Textures textures;
    TextureStore store;
    std::vector<uint8_t> frame(std::size_t{width} * height * 4);

    // Misses: the paragraph with a different last word each time.
    const int misses = 100;
    const auto miss_start = Clock::now();
    for (int i = 0; i < misses; ++i)
        layout_pen_text(fmt::format("{} {}", paragraph, i));
    const double miss_us = micros_since(miss_start) / misses;

    const gfx::Rect screen{{0, 0}, {float(width), float(height)}};
    double layout_us = 0;
    double paint_us = 0;
    double raster_us = 0;
    std::size_t meshes = 0;
    std::size_t vertices = 0;
    std::size_t indices = 0;
    std::size_t strokes = 0;
    std::size_t points = 0;
    for (int f = 0; f < frames; ++f) {
        const float progress = static_cast<float>(f) / (frames - 1);
        const auto boil = static_cast<uint32_t>(8.0f * static_cast<float>(f) / fps);
        gfx::Painter painter(screen, 1.0f);

        auto start = Clock::now();
        const auto layout = layout_pen_text(paragraph);
        layout_us += micros_since(start);

        start = Clock::now();
        const float size = 58.0f;             // board units; the frame is the board
        const float per_unit = size / 30.0f;  // painter units per font unit
        const float pen_width = std::fmax(0.055f * size, 1.0f);
        const ItemTransform item{.centre = {width / 2.0f, height / 2.0f}};
        const Vec2 origin{layout->width / 2, layout->height / 2};
        paint_drawing_progress(
            painter, layout->strokes, layout->timing, progress,
            [&](Vec2 q) { return text_point_to_board(item, origin, per_unit, q); }, pen_width,
            gfx::Color32{25, 35, 90, 255},
            [&](std::size_t i) { return text_stroke_style(boil, pen_width, per_unit, i); }, 6.0f);
        paint_us += micros_since(start);

        start = Clock::now();
        std::fill(frame.begin(), frame.end(), uint8_t{255});
        rasterise_painter(painter, fonts, textures, store, frame, width, height);
        raster_us += micros_since(start);

        if (f == frames - 1) {
            strokes = layout->strokes.size();
            for (const PenStroke& stroke : layout->strokes)
                points += stroke.size();
            for (const gfx::ClippedShape& shape : painter.shapes()) {
                if (const auto* mesh = std::get_if<gfx::Mesh>(&shape.shape)) {
                    ++meshes;
                    vertices += mesh->vertices.size();
                    indices += mesh->indices.size();
                }
            }
        }
    }
    layout_us /= frames;
    paint_us /= frames;
    raster_us /= frames;
    fmt::print("paragraph: {} characters, {} strokes, {} points; written over {} frames\n",
               paragraph.size(), strokes, points, frames);
    fmt::print("whole paragraph painted: {} meshes, {} vertices, {} indices\n", meshes, vertices,
               indices);
    fmt::print("layout: {:.2f} us per frame (cache hit), {:.1f} us per new text (miss)\n",
               layout_us, miss_us);
    fmt::print("painting: {:.1f} us per frame; rasterising: {:.1f} us per frame\n", paint_us,
               raster_us);
    fmt::print("pen: {:.3f} (goal: at most 0.5)\n", (layout_us + paint_us) / raster_us);
}
