#pragma once

#include <cstddef>
#include <variant>

#include "base/geometry.h"

namespace tav {

// The gestures of a drag on the board view, each with what it took at the press.

// Moves item `index`; `offset` is its position minus the board point under the press.
struct MoveDrag {
    std::size_t index = 0;
    Vec2 offset;
    friend bool operator==(const MoveDrag&, const MoveDrag&) = default;
};

// Scales item `index` by the pointer's distance from its screen centre over `start_distance`
// (points, at least 1).
struct ScaleDrag {
    std::size_t index = 0;
    float start_scale = 1.0f;
    float start_distance = 1.0f;
    friend bool operator==(const ScaleDrag&, const ScaleDrag&) = default;
};

// Turns item `index` by the pointer's turn about its screen centre since the press;
// `start_angle` is atan2 of the press seen from that centre, in degrees.
struct RotateDrag {
    std::size_t index = 0;
    float start_rotation = 0.0f;
    float start_angle = 0.0f;
    friend bool operator==(const RotateDrag&, const RotateDrag&) = default;
};

// Moves item `index`'s anchor with the pointer, one to one: the anchor keeps `grab` (screen
// points) from the pointer and the handle `reach` from the anchor, as they were at the press.
struct AnchorDrag {
    std::size_t index = 0;
    Vec2 grab;
    Vec2 reach;
    friend bool operator==(const AnchorDrag&, const AnchorDrag&) = default;
};

// Moves the view with the pointer.
struct PanDrag {
    friend bool operator==(const PanDrag&, const PanDrag&) = default;
};

using BoardDrag = std::variant<MoveDrag, ScaleDrag, RotateDrag, AnchorDrag, PanDrag>;

}  // namespace tav
