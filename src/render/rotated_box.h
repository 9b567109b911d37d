#pragma once

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "gfx/texture_id.h"

namespace tav {

// Paints the part `uv` of a texture into `box`, multiplied by `tint`, the box's corners turned by
// `angle` radians (clockwise on the screen) about `pivot`. An unturned box is the painter's own
// textured rectangle.
void paint_rotated_box(gfx::Painter& painter, gfx::TextureId texture, Vec2 pivot, float angle,
                       gfx::Rect box, gfx::Rect uv, gfx::Color32 tint);

}  // namespace tav
