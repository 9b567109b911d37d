#pragma once

#include <vector>

#include "base/geometry.h"

namespace tav {

// Drops, in place, the points of a line whose removal moves it by no more than `tolerance`
// (Douglas-Peucker): the ends stay, and so does every point the thinned line would pass farther
// than the tolerance from. Nothing changes at a tolerance of 0 or below, nor with fewer than three
// points. Its working buffers are kept per thread, so a painter calling it stroke after stroke
// allocates nothing new.
void thin_points(std::vector<Vec2>& points, float tolerance);

}  // namespace tav
