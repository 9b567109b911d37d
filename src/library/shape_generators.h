#pragma once

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "base/vec2_ops.h"
#include "library/library_item.h"

namespace tav {

// The shapes the built-in drawings are made of, in drawing units and 32-bit floats. Angles are
// degrees from +x towards +y (clockwise on the screen, -90 is up) unless a name says radians.

// An arc of an ellipse about `centre` with radii `rx`, `ry`, from `start` through `sweep`
// degrees, sampled by its sweep alone: N = floor(sweep × 2750 / 360) + 1 steps, N + 1 points,
// point i at (i × sweep) / N + start. A full circle (from -90, sweep 360) has 2752 points.
PenStroke arc_points(Vec2 centre, float rx, float ry, float start, float sweep);

// The full circle: from the top, clockwise, back to the top.
PenStroke circle_points(Vec2 centre, float radius);

// n + 1 points at fixed radian steps: theta_i = (i × turn) / n + start, point
// centre + (sx × r(theta_i) × cos theta_i, sy × r(theta_i) × sin theta_i).
template <class Radius>
PenStroke polar_points(Vec2 centre, std::size_t n, float start, float turn, float sx, float sy,
                       Radius&& r);

// One two-point stroke per angle (degrees), inner point first.
std::vector<PenStroke> ray_strokes(Vec2 centre, float inner, float outer,
                                   std::span<const float> angles);

// The rounded rectangle: four quarter arcs of 689 points from the right end of the top edge,
// clockwise, then the first point again: 2757 points.
PenStroke rounded_outline(float x, float y, float w, float h, float r);

// A star of `tips` points about `centre`: point k at (k × 180) / tips - 90 degrees, at `outer`
// for even k and `inner` for odd k, then point 0 again (2 × tips + 1 points).
PenStroke star_points(Vec2 centre, std::size_t tips, float outer, float inner);

// The quadratic Bézier curve from p0 over p1 to p2: 25 points at t = i / 24, ending exactly on p2.
PenStroke quadratic_bezier(Vec2 p0, Vec2 p1, Vec2 p2);

// An ellipse with semi-axes a, b turned by `tilt` degrees: 61 points at t = (i × 2π) / 60,
// (centre.x + a cos t cos φ - b sin t sin φ, centre.y + a cos t sin φ + b sin t cos φ); point 60
// closes on point 0.
PenStroke tilted_ellipse(Vec2 centre, float a, float b, float tilt);

// One polyline made of parts in order (literal points, arcs...), points kept as they are.
PenStroke joined(std::initializer_list<PenStroke> parts);

// Appends a face: the face circle (r 76 about the centre), the two eyes, then `mouth`; the face
// circle is filled. Category "People".
void face_figure(std::vector<LibraryItem>& items, std::string_view name, PenStroke mouth);

// Appends a stick figure: head circle, spine, `arms`, legs, then `extras`; the head is filled.
// Category "People".
void person_figure(std::vector<LibraryItem>& items, std::string_view name,
                   std::vector<PenStroke> arms, std::vector<PenStroke> extras);

template <class Radius>
PenStroke polar_points(Vec2 centre, std::size_t n, float start, float turn, float sx, float sy,
                       Radius&& r) {
    PenStroke points;
    points.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const float theta = static_cast<float>(i) * turn / static_cast<float>(n) + start;
        const float radius = r(theta);
        points.push_back(
            {centre.x + sx * radius * std::cos(theta), centre.y + sy * radius * std::sin(theta)});
    }
    return points;
}

}  // namespace tav
