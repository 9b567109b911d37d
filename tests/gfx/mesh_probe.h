/*
 * Finds which triangles of a mesh hold a point and what colour they give it, so a mesh can be
 * checked without drawing it.
 */
#pragma once

#include <array>
#include <cmath>

#include "gfx/mesh.h"

namespace tav::gfx::test {

// What a mesh's triangles put at one point, from geometry alone.
struct Probe {
    int inside = 0;                // triangles with the point strictly inside
    std::array<float, 4> color{};  // as interpolated by the last triangle that holds the point
};

inline Probe probe(const Mesh& mesh, Vec2 p) {
    constexpr float edge = 1e-4f;
    Probe result;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        // Twice the signed area. Dividing by it makes the weights of an inner point positive for
        // either winding; near zero the triangle is skipped, as the division would be meaningless.
        const float area =
            (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y);
        if (std::fabs(area) < 1e-9f) continue;
        const float wb =
            ((p.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (p.y - a.pos.y)) / area;
        const float wc =
            ((b.pos.x - a.pos.x) * (p.y - a.pos.y) - (p.x - a.pos.x) * (b.pos.y - a.pos.y)) / area;
        const float wa = 1.0f - wb - wc;
        if (wa < -edge || wb < -edge || wc < -edge) continue;
        // A point on an edge, with weights such as 0.5, 0.5 and 0, sets the colour but is not
        // counted, so triangles sharing that edge do not look like overlap.
        if (wa > edge && wb > edge && wc > edge) ++result.inside;
        auto mix = [&](uint8_t ca, uint8_t cb, uint8_t cc) { return wa * ca + wb * cb + wc * cc; };
        result.color = {mix(a.color.r, b.color.r, c.color.r), mix(a.color.g, b.color.g, c.color.g),
                        mix(a.color.b, b.color.b, c.color.b), mix(a.color.a, b.color.a, c.color.a)};
    }
    return result;
}

}  // namespace tav::gfx::test
