#pragma once

#include "base/geometry.h"
#include "gfx/mesh.h"

namespace tav {

// Where the board is shown in the painter: the camera's view of it fills `rect`.
struct BoardViewport {
    gfx::Rect rect{};             // painter units
    Vec2 centre{};                // board point at the middle of `rect`
    float zoom = 1.0f;            // camera zoom
    float board_width = 1920.0f;  // board units across the project's shape
};

// Painter units per board unit; 0 for a board without width.
inline float pixels_per_board_unit(const BoardViewport& view) {
    if (!(view.board_width > 0.0f)) return 0.0f;
    return view.rect.width() / view.board_width * view.zoom;
}

inline Vec2 rect_centre(const gfx::Rect& rect) {
    return {(rect.min.x + rect.max.x) / 2.0f, (rect.min.y + rect.max.y) / 2.0f};
}

// A board point in the painter.
inline Vec2 board_to_screen(const BoardViewport& view, Vec2 board_point) {
    const float s = pixels_per_board_unit(view);
    const Vec2 middle = rect_centre(view.rect);
    return {middle.x + (board_point.x - view.centre.x) * s,
            middle.y + (board_point.y - view.centre.y) * s};
}

// The board point under a painter point; the viewport must have a positive scale.
inline Vec2 screen_to_board(const BoardViewport& view, Vec2 screen_point) {
    const float s = pixels_per_board_unit(view);
    const Vec2 middle = rect_centre(view.rect);
    return {view.centre.x + (screen_point.x - middle.x) / s,
            view.centre.y + (screen_point.y - middle.y) / s};
}

}  // namespace tav
