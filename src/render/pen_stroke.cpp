#include "render/pen_stroke.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/saturate.h"
#include "base/vec2_ops.h"
#include "model/easing.h"
#include "render/stroke_direction_p.h"
#include "render/thin_points.h"

namespace tav {
namespace {

// Points nearer than 0.05 to the last kept point add nothing but noise to the normals.
constexpr float min_step_sq = 0.0025f;
constexpr float min_wavelength = 4.0f;
constexpr float half_feather = 0.5f;
// Below this squared tangent the neighbouring segments cancel out (a hairpin).
constexpr float min_tangent_sq = 0.000001f;
constexpr float max_corner_widening = 2.0f;
// Ends are not tapered over more than this many widths, nor over more than this share of the
// stroke.
constexpr float taper_widths = 3.5f;
constexpr float taper_share = 0.22f;
constexpr float min_taper = 0.001f;
// Dots and caps smaller than this are left to the feathered mesh (or to nothing).
constexpr float min_dot_width = 1.5f;
constexpr float min_cap_radius = 1.0f;

// Buffers reused from stroke to stroke on each painting thread.
struct Scratch {
    std::vector<Vec2> points;
    std::vector<Vec2> moved;
    std::vector<float> arc;  // distance along the stroke before wobbling
    std::vector<float> width_factor;
};

Scratch& scratch() {
    // Per thread: fresh buffers per stroke slow painting by a third (bench/pen).
    thread_local Scratch buffers;
    return buffers;
}

// A value in -1..1 for one noise cell, hashed in wrapping 32-bit arithmetic.
float lattice(uint32_t cell, uint32_t seed) {
    const uint32_t x = (cell * 0x9E3779B9u) ^ (seed * 0x85EBCA6Bu);
    const uint32_t h = (x ^ (x >> 15)) * 0x2C1B3C6Du;
    return static_cast<float>((h ^ (h >> 12)) & 0xFFFFu) / 32767.5f - 1.0f;
}

// Smooth noise in -1..1 over cells of length 1: new values at whole t, eased between.
float noise(uint32_t seed, float t) {
    const float floor_t = std::floor(t);
    const auto cell = static_cast<uint32_t>(saturate_cast<int32_t>(floor_t));
    const float s = smooth(t - floor_t);
    return (1.0f - s) * lattice(cell, seed) + s * lattice(cell + 1u, seed);
}

Vec2 perpendicular(Vec2 v) {
    return {-v.y, v.x};
}

void wobble(const Wobble& style, const std::vector<Vec2>& points, const std::vector<float>& arc,
            std::vector<Vec2>& moved) {
    const float cell = std::fmax(style.wavelength, min_wavelength);
    moved.clear();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Vec2 tangent = stroke_direction(points, k).tangent;
        const float tangent_length = length(tangent);
        // A hairpin has no normal and stays where it is.
        const Vec2 normal = tangent_length == 0.0f ? perpendicular(tangent)
                                                   : perpendicular(tangent) / tangent_length;
        moved.push_back(points[k] + normal * (style.amplitude * noise(style.seed, arc[k] / cell)));
    }
}

}  // namespace

void paint_pen_stroke(gfx::Painter& painter, std::span<const Vec2> input, float width,
                      gfx::Color32 colour, const StrokeStyle& style) {
    Scratch& buffers = scratch();
    std::vector<Vec2>& points = buffers.points;
    points.clear();
    for (Vec2 p : input) {
        const Vec2 step = points.empty() ? Vec2{} : p - points.back();
        if (points.empty() || dot(step, step) > min_step_sq) points.push_back(p);
    }
    if (style.thin_tolerance > 0.0f) thin_points(points, style.thin_tolerance);
    const std::size_t n = points.size();
    // NaN widths count as none.
    if (colour.a == 0 || !(width > 0.0f) || n < 2) {
        if (n >= 1 && width > min_dot_width) {
            painter.add_circle(points[0], std::fmax(style.end_width, 0.5f) * width / 2.0f, colour);
        }
        return;
    }

    std::vector<float>& arc = buffers.arc;
    arc.assign(1, 0.0f);
    for (std::size_t k = 1; k < n; ++k)
        arc.push_back(arc.back() + length(points[k] - points[k - 1]));
    const float total = arc.back();

    if (style.wobble) {
        wobble(*style.wobble, points, arc, buffers.moved);
        points.swap(buffers.moved);
    }

    const float taper = std::fmax(std::fmin(taper_widths * width, taper_share * total), min_taper);
    const float q = style.end_width;
    std::vector<float>& factor = buffers.width_factor;
    factor.clear();
    for (std::size_t k = 0; k < n; ++k) {
        float f = 1.0f;
        if (style.taper_start) f = std::fmin(1.0f, q + (1.0f - q) * smooth(arc[k] / taper));
        if (style.taper_end) f = std::fmin(f, q + (1.0f - q) * smooth((total - arc[k]) / taper));
        factor.push_back(f);
    }

    gfx::Mesh mesh;
    mesh.vertices.reserve(4 * n);
    mesh.indices.reserve(18 * (n - 1));
    for (std::size_t k = 0; k < n; ++k) {
        const StrokeDirection direction = stroke_direction(points, k);
        const Vec2 d = dot(direction.tangent, direction.tangent) < min_tangent_sq
                           ? direction.out
                           : direction.tangent / length(direction.tangent);
        // A corner widens so that the offset edges stay parallel to its segments, up to twice.
        const float corner = std::fmin(1.0f / std::fmax(std::fabs(dot(direction.out, d)), 0.5f),
                                       max_corner_widening);
        const float half = factor[k] * width / 2.0f * corner;
        const float inner = std::fmax(half - half_feather, 0.0f);
        const float outer = half + half_feather;
        const Vec2 side = perpendicular(d);
        mesh.vertices.push_back({points[k] + side * -outer, gfx::white_uv, gfx::transparent});
        mesh.vertices.push_back({points[k] + side * -inner, gfx::white_uv, colour});
        mesh.vertices.push_back({points[k] + side * inner, gfx::white_uv, colour});
        mesh.vertices.push_back({points[k] + side * outer, gfx::white_uv, gfx::transparent});
    }
    for (uint32_t k = 0; k + 1 < n; ++k) {
        for (uint32_t j = 0; j < 3; ++j) {
            const uint32_t a = 4 * k + j;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 4, a + 1, a + 5, a + 4});
        }
    }
    painter.add_mesh(std::move(mesh));

    for (std::size_t k : {std::size_t{0}, n - 1}) {
        const float radius = factor[k] * width / 2.0f;
        if (radius > min_cap_radius) painter.add_circle(points[k], radius, colour);
    }
}

}  // namespace tav
