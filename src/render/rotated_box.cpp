/*
 * Paints a textured box turned about a pivot, which may lie outside the box so that pieces of one
 * picture can turn together.
 */
#include "render/rotated_box.h"

#include "base/vec2_ops.h"

namespace tav {

void paint_rotated_box(gfx::Painter& painter, gfx::TextureId texture, Vec2 pivot, float angle,
                       gfx::Rect box, gfx::Rect uv, gfx::Color32 tint) {
    // Without a turn the painter's own rectangle is enough, and the corners skip the trigonometry.
    if (angle == 0.0f) {
        painter.add_textured_rect(texture, box, uv, tint);
        return;
    }
    const auto corner = [&](float x, float y) { return pivot + turned(Vec2{x, y} - pivot, angle); };
    // Two triangles share the diagonal from corner 0 to corner 2.
    gfx::Mesh mesh{.texture = texture,
                   .indices = {0, 1, 2, 0, 2, 3},
                   .vertices = {{corner(box.min.x, box.min.y), uv.min, tint},
                                {corner(box.max.x, box.min.y), {uv.max.x, uv.min.y}, tint},
                                {corner(box.max.x, box.max.y), uv.max, tint},
                                {corner(box.min.x, box.max.y), {uv.min.x, uv.max.y}, tint}}};
    painter.add_mesh(std::move(mesh));
}

}  // namespace tav
