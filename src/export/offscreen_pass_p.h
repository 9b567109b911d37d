#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board/gui_context.h"
#include "export/offscreen_renderer.h"
#include "export/painter_raster.h"
#include "gfx/painter.h"

namespace tav {

// One pass of the renderer: `paint(gui, painter, screen)` paints at one pixel per point over the
// whole frame; the frame's texture changes reach the rasteriser's store, then the shapes are
// drawn over what `target` holds, and textures freed during the pass leave the store after it.
template <class Paint>
void run_offscreen_pass(OffscreenRenderer& renderer, Paint&& paint, std::span<uint8_t> target) {
    const gfx::Rect screen{
        {0.0f, 0.0f},
        {static_cast<float>(renderer.frame_width), static_cast<float>(renderer.frame_height)}};
    GuiContext gui{.fonts = *renderer.fonts, .textures = *renderer.textures, .repaint = {}};
    renderer.fonts->fonts.begin_frame();
    gfx::Painter painter(screen, 1.0f);
    paint(gui, painter, screen);
    rasterise_painter(painter, renderer.fonts->fonts, *renderer.textures, renderer.soft_textures,
                      target, renderer.frame_width, renderer.frame_height);
}

// Several passes of the renderer drawn band by band together: `paint(gui, painter, screen, k)`
// paints pass k, every pass within one font frame, then each band draws pass after pass over its
// rows, taking `before` and `after` (with the pass's number) around each (rasterise_painters).
template <class Paint>
void run_offscreen_passes(OffscreenRenderer& renderer, uint32_t count, Paint&& paint,
                          std::span<uint8_t> target, BandTask before, DrawingTask after) {
    const gfx::Rect screen{
        {0.0f, 0.0f},
        {static_cast<float>(renderer.frame_width), static_cast<float>(renderer.frame_height)}};
    GuiContext gui{.fonts = *renderer.fonts, .textures = *renderer.textures, .repaint = {}};
    renderer.fonts->fonts.begin_frame();
    std::vector<gfx::Painter> painters;
    painters.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        gfx::Painter& painter = painters.emplace_back(screen, 1.0f);
        paint(gui, painter, screen, k);
    }
    rasterise_painters(painters, renderer.fonts->fonts, *renderer.textures, renderer.soft_textures,
                       target, renderer.frame_width, renderer.frame_height, before, after);
}

// Darkens pixels by the vignette mask, one byte per pixel from the first (each of R, G and B
// times mask / 255, rounded to nearest); an empty mask leaves them as they are. Then makes every
// pixel opaque.
void finish_offscreen_frame(std::span<uint8_t> pixels, std::span<const uint8_t> mask);

}  // namespace tav
