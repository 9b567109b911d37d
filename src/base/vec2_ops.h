#pragma once

#include <cmath>

#include "base/geometry.h"

namespace tav {

// Plane arithmetic on points and offsets, in 32-bit floats.

// Degrees to radians: documents and drawings give angles in degrees, the painter turns by radians.
// The 32-bit pi / 180.
inline constexpr float radians_per_degree = 0.017453292f;

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The nearest whole numbers, halves away from zero.
inline Vec2 rounded(Vec2 v) {
    return {std::round(v.x), std::round(v.y)};
}

// `v` turned by `angle` radians; with y down a positive angle turns clockwise on the screen.
inline Vec2 turned(Vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

}  // namespace tav
