/*
 * Builds a fixed page of text for benchmarks to rasterise, stacking three wrapped blocks of
 * growing size; the caller's fonts must define the family "Clean".
 */
#pragma once

#include <string>

#include "gfx/fonts.h"
#include "gfx/painter.h"

namespace tav::bench {

// A 1920x1080 screen of wrapped text at 20, 40 and 80 points in `color`.
inline gfx::Painter text_frame(gfx::Fonts& fonts, gfx::Color32 color) {
    gfx::Painter painter({{0, 0}, {1920.0f, 1080.0f}}, 1.0f);
    const std::string words =
        "Every good explainer starts with one clear idea, drawn by hand, one stroke after "
        "another, while the camera follows the pen across the board. ";
    float y = 10.0f;
    for (float size : {20.0f, 40.0f, 80.0f}) {
        std::string text;
        // The smallest size repeats the words six times, the others three.
        for (int i = 0; i < (size < 30 ? 6 : 3); ++i)
            text += words;
        gfx::LayoutJob job{.sections = {{.text = text, .family = "Clean", .size = size}},
                           .wrap_width = 1880.0f};
        auto galley = fonts.layout(job, 1.0f);
        painter.add_text(galley, {20.0f, y}, 0.0f, color);
        // Each block starts 10 units below the laid-out height of the one before.
        y += galley->size.y + 10.0f;
    }
    return painter;
}

}  // namespace tav::bench
