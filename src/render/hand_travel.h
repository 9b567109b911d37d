#pragma once

#include "base/geometry.h"
#include "gfx/mesh.h"

namespace tav {

// The point off `rect` from which the hand comes and to which it goes: a tenth of its width past
// the side the hand is on and a fifth of its height below it.
Vec2 carry_pen_point(const gfx::Rect& rect, bool left_handed);

// How far the hand has come from carry_pen_point towards the pen while an item is drawn, at
// entrance progress `p`: eased in over the first 8 % of the entrance and out over the last 6 %.
float hand_travel(float p);

}  // namespace tav
