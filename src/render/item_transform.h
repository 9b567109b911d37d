#pragma once

#include "base/geometry.h"

namespace tav {

// Where an item's content lands in the painter: the painter point at the item's centre and the
// item's turn.
struct ItemTransform {
    Vec2 centre;            // painter units
    float rotation = 0.0f;  // radians, clockwise on the screen
};

}  // namespace tav
