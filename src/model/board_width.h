#pragma once

#include "model/enums.h"

namespace tav {

// The sides of a project's frame at zoom 1, in board units: Wide is 1920 × 1080, Tall 1080 × 1920
// and Square 1080 × 1080.
inline constexpr float frame_long_side = 1920.0f;
inline constexpr float frame_short_side = 1080.0f;

// Board units across a project's frame at zoom 1.
constexpr float board_width(Shape shape) {
    return shape == Shape::Wide ? frame_long_side : frame_short_side;
}

// Board units down a project's frame at zoom 1.
constexpr float board_height(Shape shape) {
    return shape == Shape::Tall ? frame_long_side : frame_short_side;
}

}  // namespace tav
