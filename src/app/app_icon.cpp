/*
 * Evaluates a set of shapes at each pixel's centre and stacks them back to front into one colour
 * and alpha. The shape functions give a signed distance in the unit square, `coverage` turns it
 * into an opacity using the width of a pixel, and the `layer` lambda blends that opacity over what
 * is already there. Since positions and radii are fractions of the picture, the same numbers serve
 * at any size. The ink curve is the one shape built ahead, as a table of points shared by all
 * calls.
 */
#include "app/app_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace tav {
namespace {

// Drawing space: 0..1 across and down the picture; distances are negative inside a shape.
struct Point {
    float x;
    float y;
};

struct Rgb {
    float r;
    float g;
    float b;
};

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// `half` reaches the outer edge, rounding included: the corners' centres lie `radius` further in,
// and q is measured from there. With centre 0.5, half 0.46 and radius 0.11, the point (0.98, 0.5)
// gives qx = 0.13 and qy = -0.35, so the result is 0.13 - 0.11 = 0.02 outside.
float rounded_rect(Point p, Point centre, Point half, float radius) {
    const float qx = std::fabs(p.x - centre.x) - half.x + radius;
    const float qy = std::fabs(p.y - centre.y) - half.y + radius;
    return std::min(std::max(qx, qy), 0.0f) + length(std::max(qx, 0.0f), std::max(qy, 0.0f)) -
           radius;
}

float segment_distance(Point p, Point a, Point b) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    // t is the nearest place along the segment, clamped so that points past an end measure to that
    // end. The floor under the squared length avoids dividing by zero when a and b coincide.
    const float t = std::clamp(
        ((p.x - a.x) * abx + (p.y - a.y) * aby) / std::max(abx * abx + aby * aby, 0.000001f), 0.0f,
        1.0f);
    return length(p.x - (a.x + t * abx), p.y - (a.y + t * aby));
}

float capsule(Point p, Point a, Point b, float radius) {
    return segment_distance(p, a, b) - radius;
}

float circle(Point p, Point centre, float radius) {
    return length(p.x - centre.x, p.y - centre.y) - radius;
}

// 41 points make 40 segments; the divisor 40 in `ink_line` must stay one less than this, or the
// curve no longer ends at t = 1.
constexpr std::size_t ink_points = 41;

// The ink line: a gentle slope down to the right with one slow wave, from (0.27, 0.52) to
// (0.73, 0.4212).
const std::array<Point, ink_points>& ink_line() {
    static const std::array<Point, ink_points> points = [] {
        std::array<Point, ink_points> out{};
        for (std::size_t k = 0; k < ink_points; ++k) {
            const float t = static_cast<float>(k) / 40.0f;
            out[k] = {0.27f + 0.46f * t,
                      0.52f - 0.04f * t - 0.10f * std::sin(2.2f * std::numbers::pi_v<float> * t)};
        }
        return out;
    }();
    return points;
}

// The radius comes off after the minimum over all segments, so the line is one shape with round
// joints and its overlapping segments are not blended twice.
float polyline(Point p, const std::array<Point, ink_points>& points, float radius) {
    float nearest = segment_distance(p, points[0], points[1]);
    for (std::size_t k = 2; k < points.size(); ++k) {
        nearest = std::min(nearest, segment_distance(p, points[k - 1], points[k]));
    }
    return nearest - radius;
}

// Full inside from half a pixel within the edge, empty from half a pixel outside.
float coverage(float distance, float pixel) {
    // At size 100 a pixel is 0.01 wide, so a distance of 0.0025 outside gives 0.5 - 0.25 = 0.25.
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

// Only the top is capped; the value must not be negative, which holds for blends of non-negative
// colours with opacities from 0 to 1.
uint8_t to_byte(float value) {
    return static_cast<uint8_t>(255.0f * std::min(value, 1.0f));
}

}  // namespace

std::vector<uint8_t> draw_app_icon(uint32_t size) {
    const std::size_t n = size;
    std::vector<uint8_t> pixels(n * n * 4);
    if (size == 0) return pixels;
    const float pixel = 1.0f / static_cast<float>(size);
    const auto& ink = ink_line();

    constexpr Rgb frame_colour{0.85f, 0.86f, 0.88f};
    constexpr Rgb board_colour{1.0f, 1.0f, 1.0f};
    constexpr Rgb leg_colour{0.98f, 0.98f, 0.98f};
    constexpr Rgb ink_colour{0.13f, 0.13f, 0.16f};
    constexpr Rgb dot_colour{1.0f, 0.78f, 0.2f};

    for (std::size_t i = 0; i < n; ++i) {
        const float y = (static_cast<float>(i) + 0.5f) / static_cast<float>(size);
        const Rgb tile_colour{0.97f - 0.06f * y, 0.55f - 0.15f * y, 0.22f - 0.06f * y};
        // Together with the x test below, this spares most pixels the 40 segment distances. The
        // stroke spans roughly 0.24 to 0.76 across and 0.38 to 0.62 down, so a changed curve or
        // radius has to stay within these limits or it is cut off.
        const bool ink_row = y >= 0.3f && y < 0.7f;
        for (std::size_t j = 0; j < n; ++j) {
            const Point p{(static_cast<float>(j) + 0.5f) / static_cast<float>(size), y};
            Rgb c{0.0f, 0.0f, 0.0f};
            float alpha = 0.0f;
            // Each call covers the earlier ones, so the order of calls is the stacking order. Two
            // layers of opacity 0.5 on an empty pixel give an alpha of 0.5, then 0.75.
            auto layer = [&](const Rgb& colour, float a) {
                c.r = c.r * (1.0f - a) + colour.r * a;
                c.g = c.g * (1.0f - a) + colour.g * a;
                c.b = c.b * (1.0f - a) + colour.b * a;
                alpha = alpha + (1.0f - alpha) * a;
            };

            const float tile =
                coverage(rounded_rect(p, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.11f), pixel);
            layer(tile_colour, tile);
            // Multiplying by `tile` keeps this layer from showing beyond the tile's edge.
            layer(frame_colour,
                  coverage(rounded_rect(p, {0.5f, 0.47f}, {0.33f, 0.25f}, 0.04f), pixel) * tile);
            layer(board_colour,
                  coverage(rounded_rect(p, {0.5f, 0.47f}, {0.31f, 0.23f}, 0.03f), pixel) * tile);
            // The legs start on the frame's lower edge, 0.47 + 0.25 = 0.72, and their round caps
            // overlap it because they are painted later.
            layer(leg_colour,
                  coverage(capsule(p, {0.40f, 0.72f}, {0.34f, 0.86f}, 0.022f), pixel) * tile);
            layer(leg_colour,
                  coverage(capsule(p, {0.60f, 0.72f}, {0.66f, 0.86f}, 0.022f), pixel) * tile);
            if (ink_row && p.x >= 0.2f && p.x < 0.8f) {
                layer(ink_colour, coverage(polyline(p, ink, 0.028f), pixel));
            }
            layer(dot_colour, coverage(circle(p, {0.74f, 0.36f}, 0.045f), pixel));

            alpha = std::clamp(alpha, 0.0f, 1.0f);
            // The buffer starts zeroed, so a skipped pixel is already transparent black.
            if (alpha == 0.0f) continue;
            uint8_t* out = &pixels[(i * n + j) * 4];
            out[0] = to_byte(c.r);
            out[1] = to_byte(c.g);
            out[2] = to_byte(c.b);
            out[3] = static_cast<uint8_t>(255.0f * alpha);
        }
    }
    return pixels;
}

}  // namespace tav
