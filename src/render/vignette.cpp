#include "render/vignette.h"

#include <cstdint>
#include <utility>

namespace tav {
namespace {

constexpr gfx::Color32 border_shade{0, 0, 0, 32};
constexpr float inset_x = 0.22f;  // of the width
constexpr float inset_y = 0.2f;   // of the height

}  // namespace

void paint_vignette(gfx::Painter& painter, gfx::Rect rect) {
    const float dx = inset_x * rect.width();
    const float dy = inset_y * rect.height();
    const Vec2 outer[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
    const Vec2 inner[4] = {{rect.min.x + dx, rect.min.y + dy},
                           {rect.max.x - dx, rect.min.y + dy},
                           {rect.max.x - dx, rect.max.y - dy},
                           {rect.min.x + dx, rect.max.y - dy}};
    gfx::Mesh mesh;
    mesh.vertices.reserve(8);
    for (Vec2 p : outer)
        mesh.vertices.push_back({.pos = p, .uv = gfx::white_uv, .color = border_shade});
    for (Vec2 p : inner)
        mesh.vertices.push_back({.pos = p, .uv = gfx::white_uv, .color = gfx::transparent});
    // A band of two triangles between each side of the outer ring and the same side of the inner.
    mesh.indices.reserve(24);
    for (uint32_t j = 0; j < 4; ++j) {
        const uint32_t next = (j + 1) % 4;
        mesh.indices.insert(mesh.indices.end(), {j, next, 4 + next, j, 4 + next, 4 + j});
    }
    painter.add_mesh(std::move(mesh));
}

}  // namespace tav
