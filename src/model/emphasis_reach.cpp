#include "model/emphasis_reach.h"

#include <cmath>

namespace tav {
namespace {

// How far a mark's stroke reaches beyond its points.
constexpr float stroke_reach = mark_width / 2.0f + mark_width * mark_wobble;

BoardRect grown(BoardRect b, float left, float top, float right, float bottom) {
    return {b.min_x - left, b.min_y - top, b.max_x + right, b.max_y + bottom};
}

}  // namespace

Size circle_radii(Size size, float gap) {
    const float a = std::fabs(size.w) / 2.0f + gap;
    const float b = std::fabs(size.h) / 2.0f + gap;
    if (!(a > 0.0f && b > 0.0f)) return {a, b};  // a point with no gap: no loop
    // Through the corner (a, b), rx + ry is least where the corner's angle on the ellipse has
    // tan³ = b / a.
    const float tan = std::cbrt(b / a);
    const float inward = 1.0f - circle_bulge;
    return {a * std::sqrt(1.0f + tan * tan) / inward,
            b * std::sqrt(1.0f + 1.0f / (tan * tan)) / inward};
}

BoardRect emphasised_box(const Element& element, BoardRect box) {
    const float w = box.max_x - box.min_x;
    const float h = box.max_y - box.min_y;
    switch (element.emphasis) {
        case Emphasis::Highlight:
            return grown(box, highlight_side, highlight_top, highlight_side, highlight_top);
        case Emphasis::Underline: {
            // The wave hangs below the box; its ends lie on the box's sides.
            const float below = underline_gap + underline_wave + stroke_reach;
            return grown(box, stroke_reach, 0.0f, stroke_reach, below);
        }
        case Emphasis::Circle: {
            // The loop's radii, at their largest bulge.
            const Size radii = circle_radii({w, h}, circle_gap);
            const float rx = radii.w * (1.0f + circle_bulge) + stroke_reach;
            const float ry = radii.h * (1.0f + circle_bulge) + stroke_reach;
            const float cx = (box.min_x + box.max_x) / 2.0f;
            const float cy = (box.min_y + box.max_y) / 2.0f;
            return {cx - rx, cy - ry, cx + rx, cy + ry};
        }
        case Emphasis::Pulse: {
            // The swell pivots on the anchor, so the side away from it grows the most.
            const float ax = std::fmin(std::fmax(element.anchor.x, 0.0f), 1.0f);
            const float ay = std::fmin(std::fmax(element.anchor.y, 0.0f), 1.0f);
            return grown(box, pulse_depth * ax * w, pulse_depth * ay * h,
                         pulse_depth * (1.0f - ax) * w, pulse_depth * (1.0f - ay) * h);
        }
        case Emphasis::None:
        case Emphasis::Wiggle:
        case Emphasis::Float:
            return box;
    }
    return box;
}

}  // namespace tav
