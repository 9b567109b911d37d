#pragma once

#include <span>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "render/stroke_style.h"

namespace tav {

// Paints one pen stroke (painter points in pen order) `width` painter units wide as one triangle
// mesh: a solid core with a feather one unit wide, ends narrowed where the style tapers them,
// points shifted sideways by the style's wobble, and round caps where the ends are wider than
// two units. Points within 0.05 of the last one kept are dropped, and with a thinning tolerance
// those the line passes within that tolerance of without them; a stroke left without a
// direction, without width or without ink paints at most a dot.
void paint_pen_stroke(gfx::Painter& painter, std::span<const Vec2> points, float width,
                      gfx::Color32 colour, const StrokeStyle& style);

}  // namespace tav
