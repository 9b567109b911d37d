#pragma once

#include "model/enums.h"

namespace tav {

// Board units across a project's frame at zoom 1: 1920 for Wide, 1080 for Tall and Square.
inline float board_width(Shape shape) {
    return shape == Shape::Wide ? 1920.0f : 1080.0f;
}

// Board units down a project's frame at zoom 1: 1920 for Tall, 1080 for Wide and Square.
inline float board_height(Shape shape) {
    return shape == Shape::Tall ? 1920.0f : 1080.0f;
}

}  // namespace tav
