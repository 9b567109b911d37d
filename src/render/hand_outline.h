#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/geometry.h"

namespace tav {

// How the drawn hand's own coordinates reach the board. A hand point (x, y) lands at
// origin + (m × scale × (x × u.x + y × v.x), scale × (x × u.y + y × v.y)), with u = `axis_u`,
// v = `axis_v` and m = −1 for a hand held in the left hand, else 1: the mirror flips the turned
// point about the vertical line through the origin.
struct HandFrame {
    Vec2 axis_u;
    float scale = 1.0f;
    Vec2 axis_v;
    bool mirrored = false;
    Vec2 origin;  // a board point
};

// The frame of a hand whose pen tip is at `origin`: the pen axis at rest, (0.52, 0.85) made a unit
// vector (pointing down and to the right, about 58.5° below the horizontal), turned by `sway`
// radians (clockwise on the screen); v = (−u.y, u.x). A left hand is turned the same way before
// its mirror, so its sway is mirrored too.
HandFrame hand_frame(Vec2 origin, float sway, float scale, bool mirrored);

// One hand point on the board.
Vec2 hand_point_to_board(const HandFrame& frame, Vec2 point);

// The board points of the ellipse about `centre` with radii `radii` (hand coordinates), one for
// each step k from `first` up to before `end`, at the angle 2π k / 32: steps 0 to 32 make the
// whole ellipse without repeating its first point. None when `first` is not below `end`.
std::vector<Vec2> hand_outline(const HandFrame& frame, Vec2 centre, Vec2 radii, int32_t first,
                               int32_t end);

// Each hand point on the board, in order.
std::vector<Vec2> hand_points_to_board(const HandFrame& frame, std::span<const Vec2> points);

}  // namespace tav
