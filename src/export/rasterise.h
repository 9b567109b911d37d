#pragma once

#include <cstdint>
#include <span>

#include "export/soft_texture.h"
#include "gfx/mesh.h"

namespace tav {

// How a frame is cut into bands: pieces of `rows_per_band` rows (the last may be shorter), one
// thread each.
struct BandPlan {
    uint32_t rows_per_band = 16;
    uint32_t threads = 0;
};

// `processors` as the system reports it; 0 counts as 4, more than 16 as 16.
BandPlan plan_bands(uint32_t height, unsigned processors);

// Draws the primitives in order into a premultiplied RGBA frame of width x height pixels, on one
// thread per band. Throws std::invalid_argument when the frame is not width x height x 4 bytes;
// a fault in a band (an index past a mesh's vertices) is rethrown here once every band has ended.
void rasterise_in_bands(std::span<const gfx::ClippedPrimitive> primitives,
                        const TextureStore& textures, std::span<uint8_t> frame, uint32_t width,
                        uint32_t height);

// Draws the primitives into `band`, whole rows of a frame `width` pixels wide whose top row is
// frame row `first_row`. Throws std::out_of_range for an index past a mesh's vertices and
// std::invalid_argument when the band does not hold whole rows.
void rasterise_band(std::span<const gfx::ClippedPrimitive> primitives, const TextureStore& textures,
                    std::span<uint8_t> band, uint32_t first_row, uint32_t width);

}  // namespace tav
