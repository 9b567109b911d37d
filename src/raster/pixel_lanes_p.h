#pragma once

#include <cstdint>
#include <span>

#include "gfx/mesh.h"
#include "raster/soft_texture.h"

namespace tav {

// How many pixels of a row the triangle loops take at once. Both give the same bytes; eight
// lanes run in AVX2 registers.
enum class PixelLanes : uint8_t { four, eight };

// What rasterise.h draws with: eight where the processor has AVX2, else four.
PixelLanes machine_lanes();

// rasterise_band on the lanes given, so that both can be checked on one machine; eight only where
// machine_lanes() gives eight.
void rasterise_band_on(PixelLanes lanes, std::span<const gfx::ClippedPrimitive> primitives,
                       const TextureStore& textures, std::span<uint8_t> band, uint32_t first_row,
                       uint32_t width);

}  // namespace tav
