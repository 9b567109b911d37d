#pragma once

#include <cstdint>
#include <span>

#include "board/gui_context.h"
#include "export/offscreen_renderer.h"
#include "export/painter_raster.h"
#include "gfx/painter.h"

namespace tav {

// One pass of the renderer: `paint(gui, painter, screen)` paints at one pixel per point over the
// whole frame; the frame's texture changes reach the rasteriser's store, then the shapes are
// drawn over what `target` holds, each band taking `steps` around its drawing, and textures freed
// during the pass leave the store after it.
template <class Paint>
void run_offscreen_pass(OffscreenRenderer& renderer, Paint&& paint, std::span<uint8_t> target,
                        const BandSteps& steps = {}) {
    const gfx::Rect screen{
        {0.0f, 0.0f},
        {static_cast<float>(renderer.frame_width), static_cast<float>(renderer.frame_height)}};
    GuiContext gui{.fonts = *renderer.fonts, .textures = *renderer.textures, .repaint = {}};
    renderer.fonts->fonts.begin_frame();
    gfx::Painter painter(screen, 1.0f);
    paint(gui, painter, screen);
    rasterise_painter(painter, renderer.fonts->fonts, *renderer.textures, renderer.soft_textures,
                      target, renderer.frame_width, renderer.frame_height, steps);
}

// Darkens pixels by the vignette mask, one byte per pixel from the first (each of R, G and B
// times mask / 255, rounded to nearest); an empty mask leaves them as they are. Then makes every
// pixel opaque.
void finish_offscreen_frame(std::span<uint8_t> pixels, std::span<const uint8_t> mask);

}  // namespace tav
