#pragma once

#include <cstdint>
#include <span>

#include "gfx/fonts.h"
#include "gfx/painter.h"
#include "gfx/textures_store.h"
#include "raster/rasterise.h"
#include "raster/soft_texture.h"

namespace tav {

// Draws what a painter collected into a premultiplied RGBA frame: the frame's texture changes
// (the painters' textures and the font atlas) reach the store first, then the shapes are
// tessellated at the painter's scale and rasterised over what the frame holds, and the textures
// freed in this frame leave the store once it is drawn.
void rasterise_painter(const gfx::Painter& painter, gfx::Fonts& fonts, gfx::Textures& textures,
                       TextureStore& store, std::span<uint8_t> frame, uint32_t width,
                       uint32_t height);

// The same for several painters that painted one after another within one font frame: every
// texture change reaches the store first, then the painters' shapes are drawn band by band, one
// painter after another, with `before` ahead of the first and `after` (with the painter's number)
// behind each (rasterise_lists_in_bands).
void rasterise_painters(std::span<const gfx::Painter> painters, gfx::Fonts& fonts,
                        gfx::Textures& textures, TextureStore& store, std::span<uint8_t> frame,
                        uint32_t width, uint32_t height, BandTask before, DrawingTask after);

}  // namespace tav
