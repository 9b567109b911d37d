/*
 * Finds a polyline's direction at a point from the unit vectors of the segments meeting there.
 */
#include "render/stroke_direction_p.h"

#include "base/vec2_ops.h"

namespace tav {
namespace {

Vec2 unit_or_zero(Vec2 v) {
    const float l = length(v);
    return l > 0.0f ? v / l : v;
}

}  // namespace

StrokeDirection stroke_direction(std::span<const Vec2> points, std::size_t k) {
    const std::size_t last = points.size() - 1;
    const Vec2 in = k == 0 ? points[1] - points[0] : points[k] - points[k - 1];
    const Vec2 out = k == last ? points[last] - points[last - 1] : points[k + 1] - points[k];
    const Vec2 unit_out = unit_or_zero(out);
    // The tangent is not of unit length: a straight run gives length 2, a full reversal gives
    // zero.
    return {unit_or_zero(in) + unit_out, unit_out};
}

}  // namespace tav
