#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/project.h"
#include "raster/rasterise.h"

namespace tav {

// Side of the squares of a drift layer that are marked when a tap in them can read any alpha.
inline constexpr uint32_t drift_tile = 32;

// Zooms of drift layers: a ladder of rungs this much apart.
inline constexpr float drift_zoom_step = 0.03f;

// The view of the drift layer for frames `width` × `height` at `view`: its zoom a rung below the
// rung at or below the frame's, its centre the frame's on a grid of a 50th of the frame's shorter
// side (at the layer's zoom). The same for every frame near `view` whatever was drawn before, so
// each frame's bytes depend on it alone; and with room around the frame, for its taps to stay
// inside.
Camera drift_layer_view(Camera view, uint32_t width, uint32_t height, float board_width);

// Where each pixel of a frame at one view takes its tap in a layer painted at another view,
// `scale` times the frame's size per side: frame pixel (x, y) reads the layer bilinearly at
// (x0 + x·step, y0 + y·step) in layer pixels (the centre of pixel i at i), in fixed point with 32
// fraction bits.
struct DriftMap {
    int64_t x0 = 0;
    int64_t y0 = 0;
    int64_t step = 0;
};

// The map from a frame `width` × `height` at view `frame` into a layer painted at view `layer`
// (board→screen is centre + (b − view centre)·zoom·width/board_width at either).
DriftMap drift_map(Camera layer, Camera frame, uint32_t width, uint32_t height, float board_width,
                   uint32_t scale);

// Whether every tap of the frame, both of each tap's rows and columns, lies inside the layer.
bool drift_taps_inside(const DriftMap& map, uint32_t width, uint32_t height, uint32_t scale);

// The most a corner of a frame `width` × `height` moves, in pixels, from view `from` to view `to`.
float corner_shift(Camera from, Camera to, uint32_t width, uint32_t height, float board_width);

// Marks (1) each drift_tile square of a premultiplied RGBA layer `width` × `height` where a tap
// can read a pixel with any alpha: the tap's pixels reach into the next square right and down.
void mark_drift_tiles(std::span<const uint8_t> layer, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& tiles);

// Lays one bilinear tap of `layer` (`scale` times the frame per side, tiles marked) over each
// pixel of `rows`, frame rows from `first_row` on of frames `width` pixels wide: premultiplied
// "over", rounded to nearest and held to 255. Notes in `laid`, when not empty (one per row), the
// first and last column whose tap fell in a marked tile: the row is as it was outside them. Every
// tap must lie inside the layer.
void lay_drift_taps(std::span<uint8_t> rows, uint32_t first_row, uint32_t width,
                    std::span<const uint8_t> layer, std::span<const uint8_t> tiles, uint32_t scale,
                    const DriftMap& map, std::span<WrittenColumns> laid = {});

// Frame rows from `first_row` on into `rows`: those of `background` (the whole frame) with the
// layer's taps laid over them (lay_drift_taps).
void compose_drift_rows(std::span<uint8_t> rows, uint32_t first_row,
                        std::span<const uint8_t> background, uint32_t width,
                        std::span<const uint8_t> layer, std::span<const uint8_t> tiles,
                        uint32_t scale, const DriftMap& map);

}  // namespace tav
