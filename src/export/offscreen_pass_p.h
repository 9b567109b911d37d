#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "board/gui_context.h"
#include "export/offscreen_renderer.h"
#include "gfx/painter.h"
#include "raster/painter_raster.h"

namespace tav {

// Bytes of painted shapes that a frame's passes hold before they are drawn: blur samples are
// drawn a group at a time, so a frame full of lines (the closing zoom over a long video) holds
// the shapes and meshes of a few samples, not of twenty.
inline constexpr std::size_t pass_group_bytes = std::size_t{4} << 20;

// Several passes of the renderer drawn band by band together: `paint(gui, painter, screen, k)`
// paints pass k over the whole frame at `scale` pixels per point into a target `scale` times the
// frame's size per side, every pass within one font frame.
// Passes are painted in turn and drawn in groups, each group once its shapes reach
// pass_group_bytes (or at the last pass): the group's texture changes reach the rasteriser's
// store, then each band takes `before` (ahead of the first group only) and draws pass after pass
// over what `target` holds, taking `after` (with the pass's number) behind each
// (rasterise_painters), and textures freed while the group was painted leave the store after it.
// The bytes do not depend on the grouping: a group's text lies on the atlas as it is when the
// group is drawn, whose height only grows by doubling, which scales texture coordinates exactly.
template <class Paint>
void run_offscreen_passes(OffscreenRenderer& renderer, uint32_t count, Paint&& paint,
                          std::span<uint8_t> target, BandTask before, DrawingTask after,
                          uint32_t scale = 1) {
    const gfx::Rect screen{
        {0.0f, 0.0f},
        {static_cast<float>(renderer.frame_width), static_cast<float>(renderer.frame_height)}};
    GuiContext gui{.fonts = *renderer.fonts, .textures = *renderer.textures, .repaint = {}};
    // From an empty atlas: two renderers drawing one frame after different histories (the
    // export's drawers) place its glyphs alike and so draw the same bytes.
    renderer.fonts->fonts.begin_fresh_frame();
    std::vector<gfx::Painter> painters;
    painters.reserve(count);
    std::size_t held = 0;
    uint32_t first = 0;  // the pass of painters[0]
    auto numbered = [&](std::span<uint8_t> rows, uint32_t first_row, uint32_t k,
                        std::span<const WrittenColumns> written) {
        after(rows, first_row, first + k, written);
    };
    for (uint32_t k = 0; k < count; ++k) {
        gfx::Painter& painter = painters.emplace_back(screen, static_cast<float>(scale));
        paint(gui, painter, screen, k);
        held += painter.shape_bytes();
        if (held < pass_group_bytes && k + 1 < count) continue;
        rasterise_painters(painters, renderer.fonts->fonts, *renderer.textures,
                           renderer.soft_textures, target, renderer.frame_width * scale,
                           renderer.frame_height * scale, first == 0 ? before : BandTask{},
                           numbered);
        painters.clear();
        held = 0;
        first = k + 1;
    }
}

// One pass: `paint(gui, painter, screen)` over what `target` holds, at `scale` pixels per point.
template <class Paint>
void run_offscreen_pass(OffscreenRenderer& renderer, Paint&& paint, std::span<uint8_t> target,
                        uint32_t scale = 1) {
    run_offscreen_passes(
        renderer, 1,
        [&paint](GuiContext& gui, gfx::Painter& painter, gfx::Rect screen, uint32_t) {
            paint(gui, painter, screen);
        },
        target, {}, {}, scale);
}

// Darkens pixels by the vignette mask, one byte per pixel from the first (each of R, G and B
// times mask / 255, rounded to nearest); an empty mask leaves them as they are. Then makes every
// pixel opaque.
void finish_offscreen_frame(std::span<uint8_t> pixels, std::span<const uint8_t> mask);

}  // namespace tav
