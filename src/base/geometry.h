#pragma once

namespace tav {

// A point or offset in board units (y down), or a pair of fractions.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

// A width and height in board units.
struct Size {
    float w = 0.0f;
    float h = 0.0f;
    friend bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned rectangle of the board.
struct BoardRect {
    float min_x = 0.0f;
    float min_y = 0.0f;
    float max_x = 0.0f;
    float max_y = 0.0f;
    friend bool operator==(const BoardRect&, const BoardRect&) = default;
};

}  // namespace tav
