// Measures the board size of 1,000 text items in mixed fonts (the built-in families, two installed
// families, an unknown one and handwriting) with a warm font context, and rasterises one 1920x1080
// frame of laid-out text as the yardstick. The last line is the time of the 1,000 measures divided
// by the time of that frame.
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "gfx/painter.h"
#include "gfx/textures_store.h"
#include "model/project.h"
#include "raster/painter_raster.h"
#include "raster/texture_store.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"

#include "best_time.h"
#include "text_frame.h"

namespace text_measure_bench {
namespace {

using namespace tav;
using bench::best_ms;

constexpr uint32_t width = 1920;
constexpr uint32_t height = 1080;

std::vector<Element> text_items(std::span<const std::string> families) {
    const std::vector<std::string> words = {"idea",     "board",   "pen",  "camera",    "explain",
                                            "growth",   "price",   "team", "→",         "★",
                                            "customer", "2025",    "50%",  "Überblick", "first",
                                            "then",     "finally", "why",  "how",       "data"};
    std::mt19937 rng(11);
    std::vector<Element> items;
    std::vector<std::string> handwritten;
    for (int i = 0; i < 1000; ++i) {
        const std::string& family = families[static_cast<std::size_t>(i) % families.size()];
        std::string text;
        // The pen's layouts are cached per text: its items reuse a few dozen texts, as a project
        // does, and stay within that cache.
        if (family == "Handwriting (pen)" && handwritten.size() >= 40) {
            text = handwritten[rng() % handwritten.size()];
        } else {
            const int count = 1 + static_cast<int>(rng() % 12);
            for (int w = 0; w < count; ++w) {
                if (w > 0) text += (rng() % 6 == 0) ? "\n" : " ";
                text += words[rng() % words.size()];
            }
            if (family == "Handwriting (pen)") handwritten.push_back(text);
        }
        Element element;
        element.kind = Text{text, 24.0f + static_cast<float>(rng() % 60), family};
        element.scale = 0.5f + static_cast<float>(rng() % 100) / 50.0f;
        items.push_back(std::move(element));
    }
    return items;
}

}  // namespace

int main(int, char**) {
    const std::vector<std::string> families = {"Clean",      "Typewriter",       "Inter-Bold",
                                               "Hack-Bold",  "Not Installed",    "Clean",
                                               "Typewriter", "Handwriting (pen)"};
    FontContext context = build_font_context(families);
    const std::vector<Element> items = text_items(families);

    auto measure_all = [&] {
        for (const Element& element : items)
            (void)element_size(context, element);
    };
    measure_all();  // warms the glyph caches
    const double measure_ms = best_ms(measure_all);

    gfx::Textures textures;
    TextureStore store;
    const gfx::Painter painter = bench::text_frame(context.fonts, gfx::black);
    std::vector<uint8_t> frame(std::size_t{width} * height * 4, 255);
    const double frame_ms = best_ms(
        [&] { rasterise_painter(painter, context.fonts, textures, store, frame, width, height); });

    fmt::print("measuring: {:.2f} us per text item ({:.3f} ms for {})\n",
               measure_ms * 1000.0 / static_cast<double>(items.size()), measure_ms, items.size());
    fmt::print("one 1920x1080 frame of text: {:.3f} ms\n", frame_ms);
    fmt::print("text_measure: {:.2f} (goal: at most 1.0)\n", measure_ms / frame_ms);
    return 0;
}

}  // namespace text_measure_bench
