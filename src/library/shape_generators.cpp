/*
 * Turns centres, radii and angles into polylines and assembles some of them into whole figures.
 * arc_points samples the circles and rounded corners, and joined strings separate pieces into one
 * stroke. The last two functions build complete items from such strokes and append them to the
 * caller's vector. No state is kept between calls.
 */
#include "library/shape_generators.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tav {

// The extra step keeps the divisor at 1 or more, so a zero sweep yields two equal points. A sweep
// of 260 gives floor(1986.1) + 1 = 1987 steps and 1988 points. The sweep must not be negative,
// because the count is cast to an unsigned type.
PenStroke arc_points(Vec2 centre, float rx, float ry, float start, float sweep) {
    // The catalogue's sweeps are whole degrees: the step count is exact in integers.
    const auto steps = static_cast<std::size_t>(std::floor(sweep * 2750.0f / 360.0f)) + 1;
    PenStroke points;
    points.reserve(steps + 1);
    for (std::size_t i = 0; i <= steps; ++i) {
        const float angle = (static_cast<float>(i) * sweep / static_cast<float>(steps) + start) *
                            radians_per_degree;
        points.push_back({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)});
    }
    return points;
}

// The closing point is computed at 270 degrees, not copied from the one at -90, so the two agree
// only up to float rounding.
PenStroke circle_points(Vec2 centre, float radius) {
    return arc_points(centre, radius, radius, -90.0f, 360.0f);
}

std::vector<PenStroke> ray_strokes(Vec2 centre, float inner, float outer,
                                   std::span<const float> angles) {
    std::vector<PenStroke> rays;
    rays.reserve(angles.size());
    for (const float degrees : angles) {
        const float a = degrees * radians_per_degree;
        const Vec2 d{std::cos(a), std::sin(a)};
        rays.push_back({{centre.x + inner * d.x, centre.y + inner * d.y},
                        {centre.x + outer * d.x, centre.y + outer * d.y}});
    }
    return rays;
}

// The straight edges have no points of their own: each is the segment from the end of one arc to
// the start of the next. r must not exceed half of w or h, or the arc centres cross over.
PenStroke rounded_outline(float x, float y, float w, float h, float r) {
    PenStroke outline = joined({
        arc_points({x + w - r, y + r}, r, r, -90.0f, 90.0f),
        arc_points({x + w - r, y + h - r}, r, r, 0.0f, 90.0f),
        arc_points({x + r, y + h - r}, r, r, 90.0f, 90.0f),
        arc_points({x + r, y + r}, r, r, 180.0f, 90.0f),
    });
    // This point draws the top edge; without it the outline stays open between the two upper
    // corners.
    outline.push_back(outline.front());
    return outline;
}

PenStroke star_points(Vec2 centre, std::size_t tips, float outer, float inner) {
    PenStroke points;
    // tips must be at least 1, since front() below needs a point.
    points.reserve(2 * tips + 1);
    for (std::size_t k = 0; k < 2 * tips; ++k) {
        // With 4 tips, k = 0 is an outer point at -90 degrees, k = 1 an inner one at -45 and k = 2
        // an outer one at 0.
        const float degrees = static_cast<float>(k) * 180.0f / static_cast<float>(tips) - 90.0f;
        const float a = degrees * radians_per_degree;
        const float radius = k % 2 == 0 ? outer : inner;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    points.push_back(points.front());
    return points;
}

PenStroke quadratic_bezier(Vec2 p0, Vec2 p1, Vec2 p2) {
    PenStroke points;
    points.reserve(25);
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        const float u = 1.0f - t;
        points.push_back({u * u * p0.x + 2.0f * u * t * p1.x + t * t * p2.x,
                          u * u * p0.y + 2.0f * u * t * p1.y + t * t * p2.y});
    }
    return points;
}

PenStroke tilted_ellipse(Vec2 centre, float a, float b, float tilt) {
    const float phi = tilt * radians_per_degree;
    const float cos_phi = std::cos(phi);
    const float sin_phi = std::sin(phi);
    PenStroke points;
    points.reserve(61);
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) * (2.0f * std::numbers::pi_v<float>) / 60.0f;
        const float c = std::cos(t);
        const float s = std::sin(t);
        points.push_back({centre.x + a * c * cos_phi - b * s * sin_phi,
                          centre.y + a * c * sin_phi + b * s * cos_phi});
    }
    return points;
}

PenStroke joined(std::initializer_list<PenStroke> parts) {
    std::size_t size = 0;
    for (const PenStroke& part : parts)
        size += part.size();
    PenStroke points;
    points.reserve(size);
    for (const PenStroke& part : parts)
        points.insert(points.end(), part.begin(), part.end());
    return points;
}

void face_figure(std::vector<LibraryItem>& items, std::string_view name, PenStroke mouth) {
    PenStroke face = circle_points({100.0f, 100.0f}, 76.0f);
    // The fill has to copy the circle before the next statement moves it away.
    std::vector<PenStroke> fills{face};
    std::vector<PenStroke> strokes{std::move(face), circle_points({72.0f, 82.0f}, 7.0f),
                                   circle_points({128.0f, 82.0f}, 7.0f), std::move(mouth)};
    LibraryItem item = make_library_item(name, std::move(strokes), std::move(fills));
    item.category = "People";
    items.push_back(std::move(item));
}

void person_figure(std::vector<LibraryItem>& items, std::string_view name,
                   std::vector<PenStroke> arms, std::vector<PenStroke> extras) {
    PenStroke head = circle_points({100.0f, 40.0f}, 18.0f);
    std::vector<PenStroke> fills{head};
    // The spine starts at y = 40 + 18 = 58, the bottom of the head.
    std::vector<PenStroke> strokes{std::move(head), {{100.0f, 58.0f}, {100.0f, 125.0f}}};
    for (PenStroke& arm : arms)
        strokes.push_back(std::move(arm));
    // Both legs are one stroke, foot to hip to foot, with the hip on the spine's lower end.
    strokes.push_back({{76.0f, 185.0f}, {100.0f, 125.0f}, {124.0f, 185.0f}});
    for (PenStroke& extra : extras)
        strokes.push_back(std::move(extra));
    LibraryItem item = make_library_item(name, std::move(strokes), std::move(fills));
    item.category = "People";
    items.push_back(std::move(item));
}

}  // namespace tav
