#pragma once

#include "gfx/mesh.h"
#include "gfx/painter.h"

namespace tav {

// Darkens the edges of `rect` (the visible board, or a whole frame): one untextured mesh from a
// faint black (alpha 32) at the border to nothing at an inner rectangle 22 % of the width in from
// the left and right and 20 % of the height in from the top and bottom; the middle gets nothing.
void paint_vignette(gfx::Painter& painter, gfx::Rect rect);

}  // namespace tav
