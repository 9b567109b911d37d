#pragma once

#include <cstdint>
#include <span>

#include "export/band_workers.h"
#include "export/soft_texture.h"
#include "gfx/mesh.h"

namespace tav {

// Draws the primitives in order into a premultiplied RGBA frame of width x height pixels, band by
// band at once (run_in_bands). Throws std::invalid_argument when the frame is not width x height
// x 4 bytes; a fault in a band (an index past a mesh's vertices) is rethrown here once every band
// has ended.
void rasterise_in_bands(std::span<const gfx::ClippedPrimitive> primitives,
                        const TextureStore& textures, std::span<uint8_t> frame, uint32_t width,
                        uint32_t height);

// Work on a band once one of several drawings is in it: as BandTask, with the drawing's number.
using DrawingTask = TaskRef<std::span<uint8_t>, uint32_t, uint32_t>;

// Draws several lists of primitives into the frame, band by band at once (run_in_bands): each
// band takes `before`, draws the first list, takes `after` with 0, then `before` again, the second
// list, `after` with 1, and so on, so that its rows stay in the processor's cache from one list
// to the next. Faults as rasterise_in_bands.
void rasterise_lists_in_bands(std::span<const std::span<const gfx::ClippedPrimitive>> lists,
                              const TextureStore& textures, std::span<uint8_t> frame,
                              uint32_t width, uint32_t height, BandTask before, DrawingTask after);

// Draws the primitives into `band`, whole rows of a frame `width` pixels wide whose top row is
// frame row `first_row`. Throws std::out_of_range for an index past a mesh's vertices and
// std::invalid_argument when the band does not hold whole rows.
void rasterise_band(std::span<const gfx::ClippedPrimitive> primitives, const TextureStore& textures,
                    std::span<uint8_t> band, uint32_t first_row, uint32_t width);

}  // namespace tav
