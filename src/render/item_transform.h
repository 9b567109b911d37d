#pragma once

#include "base/geometry.h"

namespace tav {

// Document angles are degrees; the painter's are radians.
inline constexpr float radians_per_degree = 0.017453292f;

// Where an item's content lands in the painter at one moment: what its entrance, emphasis and
// exit make of its place on the board.
struct ItemTransform {
    Vec2 centre{};          // painter units
    float scale = 1.0f;     // factor on the item's size as placed
    float rotation = 0.0f;  // radians, clockwise on the screen
    float alpha = 1.0f;     // 0..1
};

}  // namespace tav
