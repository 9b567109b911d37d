#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "gfx/texture_id.h"

namespace tav {

// The edge a wipe grows from.
enum class WipeEdge : uint8_t { Left, Right, Top, Bottom };

// Reveals a texture in `box` from `edge` as far as the eased `progress` (held to 0..1; NaN acts
// as 0), the whole turned by `angle` radians about the box's centre, and returns the pen tip,
// which rides the moving edge in a zig-zag. A revealed strip of 0.5 units or less is not painted.
Vec2 wipe_reveal(gfx::Painter& painter, gfx::TextureId texture, gfx::Rect box, float angle,
                 gfx::Color32 tint, WipeEdge edge, float progress);

}  // namespace tav
