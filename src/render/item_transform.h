#pragma once

#include "base/geometry.h"
#include "base/vec2_ops.h"

namespace tav {

// Where an item's content lands in the painter at one moment: what its entrance, emphasis and
// exit make of its place on the board.
struct ItemTransform {
    Vec2 centre{};          // painter units
    float scale = 1.0f;     // factor on the item's size as placed
    float rotation = 0.0f;  // radians, clockwise on the screen
    float alpha = 1.0f;     // 0..1
};

}  // namespace tav
