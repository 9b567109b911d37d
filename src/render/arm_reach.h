#pragma once

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "render/hand_outline.h"

namespace tav {

// How far past `point`, along the unit vector `direction`, an arm must run for its end to lie
// outside `clip`: a little past the clip's corner that lies furthest that way. Negative when the
// point is already past every corner. An arm whose end reaches this far leaves the frame wherever
// the pen is, whatever the hand's size.
float reach_past(gfx::Rect clip, Vec2 point, Vec2 direction);

// How long, in hand units along the pen axis, a figure's arm is drawn: to `figure_end`, where
// the figure's own arm ends, or further when that end would show inside `clip`.
float arm_length(gfx::Rect clip, const HandFrame& frame, float figure_end);

}  // namespace tav
