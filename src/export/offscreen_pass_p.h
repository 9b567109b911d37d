#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board/gui_context.h"
#include "export/offscreen_renderer.h"
#include "gfx/painter.h"
#include "raster/painter_raster.h"

namespace tav {

// Several passes of the renderer drawn band by band together: `paint(gui, painter, screen, k)`
// paints pass k at one pixel per point over the whole frame, every pass within one font frame;
// the passes' texture changes reach the rasteriser's store, then each band takes `before` and
// draws pass after pass over what `target` holds, taking `after` (with the pass's number) behind
// each (rasterise_painters), and textures freed during the passes leave the store after them.
template <class Paint>
void run_offscreen_passes(OffscreenRenderer& renderer, uint32_t count, Paint&& paint,
                          std::span<uint8_t> target, BandTask before, DrawingTask after) {
    const gfx::Rect screen{
        {0.0f, 0.0f},
        {static_cast<float>(renderer.frame_width), static_cast<float>(renderer.frame_height)}};
    GuiContext gui{.fonts = *renderer.fonts, .textures = *renderer.textures, .repaint = {}};
    // From an empty atlas: two renderers drawing one frame after different histories (the
    // export's drawers) place its glyphs alike and so draw the same bytes.
    renderer.fonts->fonts.begin_fresh_frame();
    std::vector<gfx::Painter> painters;
    painters.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        gfx::Painter& painter = painters.emplace_back(screen, 1.0f);
        paint(gui, painter, screen, k);
    }
    rasterise_painters(painters, renderer.fonts->fonts, *renderer.textures, renderer.soft_textures,
                       target, renderer.frame_width, renderer.frame_height, before, after);
}

// One pass: `paint(gui, painter, screen)` over what `target` holds.
template <class Paint>
void run_offscreen_pass(OffscreenRenderer& renderer, Paint&& paint, std::span<uint8_t> target) {
    run_offscreen_passes(renderer, 1,
                         [&paint](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen,
                                  uint32_t) { paint(gui, painter, screen); },
                         target, {}, {});
}

// Darkens pixels by the vignette mask, one byte per pixel from the first (each of R, G and B
// times mask / 255, rounded to nearest); an empty mask leaves them as they are. Then makes every
// pixel opaque.
void finish_offscreen_frame(std::span<uint8_t> pixels, std::span<const uint8_t> mask);

}  // namespace tav
