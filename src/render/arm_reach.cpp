/*
 * Finds how far an arm must extend to leave the visible rectangle, measuring in painter units and
 * converting back to hand units.
 */
#include "render/arm_reach.h"

#include <algorithm>
#include <cmath>

#include "base/vec2_ops.h"

namespace tav {
namespace {

// Beyond the last pixel and its anti-aliased fringe.
constexpr float reach_margin = 2.0f;

}  // namespace

float reach_past(gfx::Rect clip, Vec2 point, Vec2 direction) {
    const Vec2 corners[] = {clip.min, {clip.max.x, clip.min.y}, clip.max, {clip.min.x, clip.max.y}};
    float furthest = -INFINITY;
    for (Vec2 corner : corners)
        furthest = std::fmax(furthest, dot(corner - point, direction));
    // `fmax` skips NaN, so if every corner gives NaN the start value of minus infinity remains and
    // becomes 0.
    return std::isfinite(furthest) ? furthest + reach_margin : 0.0f;
}

float arm_length(gfx::Rect clip, const HandFrame& frame, float figure_end) {
    if (!(frame.scale > 0.0f)) return figure_end;
    const Vec2 along = (hand_point_to_board(frame, {1.0f, 0.0f}) - frame.origin) / frame.scale;
    // Dividing by the scale is why a scale that is not positive returns early.
    return std::fmax(figure_end, reach_past(clip, frame.origin, along) / frame.scale);
}

}  // namespace tav
