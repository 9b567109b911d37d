#pragma once

#include <cstdint>

#include "gfx/galley.h"
#include "gfx/mesh.h"

namespace tav::gfx {

// Appends the glyph quads of a galley to a mesh on the font atlas: the galley's top-left corner
// at `pos` (pixels), turned by `angle` radians (clockwise on screen) about that corner, each glyph
// in its section's colour multiplied by `tint`. `atlas_width` and `atlas_height` are the atlas's
// current size in texels. Positions are pixels: points × the galley's pixels per point.
void append_text_mesh(const Galley& galley, Vec2 pos, float angle, Color32 tint,
                      uint32_t atlas_width, uint32_t atlas_height, Mesh& out);

}  // namespace tav::gfx
