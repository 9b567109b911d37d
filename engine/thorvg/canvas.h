#pragma once

#include <cstdint>
#include <vector>

#include "engine/thorvg/cairo_handles.h"
#include "engine/thorvg/picture.h"
#include "engine/thorvg/result.h"

namespace tav::engine {

// The one colour space targets may have: ThorVG's ABGR8888S (see straight_abgr.h).
inline constexpr int colour_space_abgr8888s = 2;

// A software canvas: the caller's target words, a premultiplied work surface of the same size
// that pictures are painted on (made again only when the target's size changes), and the
// pictures to draw, in the order they were added. The canvas holds its pictures.
struct Canvas {
    uint32_t* target = nullptr;
    uint32_t stride = 0;  // words from one target row to the next
    uint32_t width = 0;
    uint32_t height = 0;
    SurfacePtr surface;
    ContextPtr cr;
    std::vector<Picture*> pictures;
};

Result set_canvas_target(Canvas& canvas, uint32_t* buffer, uint32_t stride, uint32_t width,
                         uint32_t height, int colour_space);

// Paints every picture onto the target: over a cleared target with `clear`, else over what the
// target holds.
Result draw_canvas(Canvas& canvas, bool clear);

// Lets go of the canvas's pictures (deleting those nothing else holds), then of the canvas.
void destroy_canvas(Canvas* canvas);

}  // namespace tav::engine
