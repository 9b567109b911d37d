#pragma once

#include <cstddef>
#include <span>

#include "base/geometry.h"

namespace tav {

// The direction of a polyline at one point.
struct StrokeDirection {
    Vec2 tangent;  // unit vector of the segment into the point plus that of the segment out
    Vec2 out;      // unit vector of the segment out of the point
};

// For point `k` of a polyline of at least 2 points (k below the count). The first point's
// segment in and the last point's segment out are the end segments; a segment of no length
// counts as the zero vector.
StrokeDirection stroke_direction(std::span<const Vec2> points, std::size_t k);

}  // namespace tav
