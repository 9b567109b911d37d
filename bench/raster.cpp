// Rasterises three 1920x1080 frames (a thousand anti-aliased pen strokes; a screen of wrapped
// text at three sizes; a full-frame textured background with a vignette) as one band on one
// thread, and as the program does, in bands on the rasteriser's own kept threads, with the copy of
// one frame buffer as the physical floor. The last line is the all-threads speed-up divided by the
// thread count used.
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "gfx/fonts.h"
#include "gfx/painter.h"
#include "gfx/tessellator.h"
#include "gfx/textures_store.h"
#include "platform/processors.h"
#include "raster/rasterise.h"
#include "raster/texture_store.h"

#include "best_time.h"
#include "text_frame.h"

namespace raster_bench {
namespace {

using namespace tav;
using bench::best_ms;
constexpr std::chrono::milliseconds timed_round(150);

constexpr uint32_t width = 1920;
constexpr uint32_t height = 1080;
const gfx::Rect screen{{0, 0}, {float(width), float(height)}};

// The name points at a string literal from main, and the primitives are tessellated once, so the
// timed calls measure rasterising alone.
struct Scene {
    const char* name;
    std::vector<gfx::ClippedPrimitive> primitives;
};

// The fixed seed makes every run draw the same strokes with a given standard library. Each stroke
// has 40 points 6 units apart, so its path is 39 × 6 = 234 units long, and it may run off the
// frame because it can start anywhere in it.
gfx::Painter strokes_painter() {
    gfx::Painter painter(screen, 1.0f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int s = 0; s < 1000; ++s) {
        std::vector<Vec2> points;
        Vec2 p{unit(rng) * width, unit(rng) * height};
        float heading = unit(rng) * 6.2832f;
        for (int i = 0; i < 40; ++i) {
            points.push_back(p);
            // One step turns the heading by at most 0.3 radians either way, which keeps the stroke
            // a smooth curve.
            heading += (unit(rng) - 0.5f) * 0.6f;
            p = {p.x + 6.0f * std::cos(heading), p.y + 6.0f * std::sin(heading)};
        }
        // Shades run from 20 to 79 and widths from 3 to 8: stroke 65 gets shade 25 and width 8.
        const auto shade = static_cast<uint8_t>(20 + s % 60);
        painter.add_polyline(std::move(points), false,
                             {3.0f + float(s % 6), gfx::Color32{shade, shade, 40, 255}});
    }
    return painter;
}

// The paper is allocated in the caller's textures, so main has to take their delta after this call
// for the store to receive it.
gfx::Painter background_painter(gfx::Textures& textures) {
    gfx::ColorImage paper{width, height, std::vector<gfx::Color32>(std::size_t{width} * height)};
    std::mt19937 rng(3);
    for (auto& texel : paper.pixels) {
        // Grain stays within 235 to 254, so neither it nor the blue value 8 below it wraps in
        // eight bits.
        const auto grain = static_cast<uint8_t>(235 + rng() % 20);
        texel = {grain, grain, static_cast<uint8_t>(grain - 8), 255};
    }
    const gfx::TextureId id = textures.alloc(std::move(paper), {});
    gfx::Painter painter(screen, 1.0f);
    // The image has the frame's own size and is mapped whole, so one texel falls on each pixel.
    painter.add_textured_rect(id, screen, {{0, 0}, {1, 1}}, gfx::white);
    // The vignette: eight triangles from the frame's corners (black at alpha 32) to an inner
    // rectangle inset by 0.22 of the width and 0.2 of the height (transparent).
    const gfx::Color32 dark{0, 0, 0, 32};
    const float ix = 0.22f * width;
    const float iy = 0.2f * height;
    gfx::Mesh ring;
    // Corners 0 to 3 go round the frame from the top left and 4 to 7 go round the inner rectangle
    // in the same order, so outer corner k faces inner corner 4 + k. The index loop relies on this
    // pairing.
    ring.vertices = {{{0, 0}, {}, dark},
                     {{float(width), 0}, {}, dark},
                     {{float(width), float(height)}, {}, dark},
                     {{0, float(height)}, {}, dark},
                     {{ix, iy}, {}, gfx::transparent},
                     {{width - ix, iy}, {}, gfx::transparent},
                     {{width - ix, height - iy}, {}, gfx::transparent},
                     {{ix, height - iy}, {}, gfx::transparent}};
    for (uint32_t k = 0; k < 4; ++k) {
        // The wrap closes the ring: k = 3 gives next = 0 and the triangles 3, 0, 7 and 0, 4, 7.
        const uint32_t next = (k + 1) % 4;
        ring.indices.insert(ring.indices.end(), {k, next, 4 + k, next, 4 + next, 4 + k});
    }
    painter.add_mesh(std::move(ring));
    return painter;
}

}  // namespace

int main(int, char**) {
    auto inter = gfx::load_font_file("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    if (!inter) {
        fmt::print(stderr, "{}\n", inter.error());
        return 1;
    }
    gfx::FontDefinitions definitions{.fonts = {{"Inter", *inter}},
                                     .families = {{"Clean", {"Inter"}}},
                                     .default_family = "Clean"};
    gfx::Fonts fonts(definitions);
    gfx::Textures textures;
    TextureStore store;

    std::vector<std::pair<const char*, gfx::Painter>> painters;
    painters.emplace_back("strokes", strokes_painter());
    painters.emplace_back("text", bench::text_frame(fonts, gfx::white));
    painters.emplace_back("background", background_painter(textures));

    // Both deltas are taken once all three painters exist, then merged so that the store gets the
    // font atlas and the paper in one step.
    gfx::TexturesDelta delta = fonts.take_atlas_delta();
    for (auto& entry : textures.take_delta().set)
        delta.set.push_back(std::move(entry));
    apply_texture_changes(delta, store, [&fonts] { return fonts.atlas(); });

    std::vector<Scene> scenes;
    for (auto& [name, painter] : painters) {
        scenes.push_back({name, gfx::tessellate(painter.shapes(), 1.0f, fonts.atlas().width,
                                                fonts.atlas().height)});
    }

    // The banded call isn't given this count; it serves only the printed figures and the final
    // division.
    const uint32_t threads = plan_bands(height, usable_processors()).threads;
    std::vector<uint8_t> frame(std::size_t{width} * height * 4, 0);
    // Filling the copy with zeros touches its memory beforehand, so first-use page faults stay out
    // of the memcpy time.
    std::vector<uint8_t> copy(frame.size(), 0);
    const double copy_ms =
        best_ms([&] { std::memcpy(copy.data(), frame.data(), frame.size()); }, timed_round);

    double single_total = 0.0;
    double all_total = 0.0;
    double background_all = 0.0;
    for (const Scene& scene : scenes) {
        const double single =
            best_ms([&] { rasterise_band(scene.primitives, store, frame, 0, width); }, timed_round);
        const double all =
            best_ms([&] { rasterise_in_bands(scene.primitives, store, frame, width, height); },
                    timed_round);
        fmt::print("{:>10}: {:7.2f} ms on 1 thread, {:7.2f} ms on {} threads, speed-up {:.2f}\n",
                   scene.name, single, all, threads, single / all);
        single_total += single;
        all_total += all;
        // The string_view compares characters; == on two plain char pointers would compare
        // addresses.
        if (std::string_view(scene.name) == "background") background_all = all;
    }
    fmt::print(
        "frame copy: {:.3f} ms; textured background {:.2f} times the copy (goal: at most 4)\n",
        copy_ms, background_all / copy_ms);
    // Dividing totals lets slow scenes weigh more than a mean of ratios would: 40, 10 and 10 ms
    // against 10, 5 and 5 ms gives 60 / 20 = 3, or 0.75 on 4 threads.
    const double speedup = single_total / all_total;
    fmt::print("speed-up over the three frames: {:.2f} on {} threads (goal: at least {:.1f})\n",
               speedup, threads, 0.6 * threads);
    fmt::print("raster: {:.2f} (goal: at least 0.6)\n", speedup / threads);
    return 0;
}

}  // namespace raster_bench
