/*
 * Each glyph that has an area on the atlas becomes one textured quad. Its ink box is scaled from
 * points to pixels and then turned and moved by `place`, while its atlas rectangle is divided by
 * the atlas size to give texture coordinates. Vertices and indices are appended, so what the mesh
 * already holds stays valid.
 */
#include "gfx/text_mesh_p.h"

#include <cmath>

namespace tav::gfx {
namespace {

// Multiplies two channels as fractions of 255, where adding 127 rounds to nearest: 255 leaves the
// other value unchanged, and 128 with 128 gives 16511 / 255 = 64.
uint8_t times(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

void append_text_mesh(const Galley& galley, Vec2 pos, float angle, Color32 tint,
                      uint32_t atlas_width, uint32_t atlas_height, Mesh& out) {
    const float scale = galley.pixels_per_point;
    const float cos = std::cos(angle);
    const float sin = std::sin(angle);
    const float u_scale = 1.0f / static_cast<float>(atlas_width);
    const float v_scale = 1.0f / static_cast<float>(atlas_height);
    auto place = [&](float x, float y) {
        return Vec2{pos.x + (x * cos - y * sin), pos.y + (x * sin + y * cos)};
    };
    for (const Row& row : galley.rows) {
        for (const Glyph& glyph : row.glyphs) {
            const Rect& atlas = glyph.atlas;
            // A glyph without area on the atlas has nothing to draw and adds no vertices.
            if (atlas.width() <= 0.0f || atlas.height() <= 0.0f) continue;
            const float x0 = (row.left + glyph.x + glyph.ink.min.x) * scale;
            const float x1 = (row.left + glyph.x + glyph.ink.max.x) * scale;
            const float y0 = (row.top + row.baseline + glyph.ink.min.y) * scale;
            const float y1 = (row.top + row.baseline + glyph.ink.max.y) * scale;
            const Color32 base = galley.section_colors[glyph.section];
            const Color32 color{times(base.r, tint.r), times(base.g, tint.g), times(base.b, tint.b),
                                times(base.a, tint.a)};
            const float u0 = atlas.min.x * u_scale;
            const float u1 = atlas.max.x * u_scale;
            const float v0 = atlas.min.y * v_scale;
            const float v1 = atlas.max.y * v_scale;
            const auto first = static_cast<uint32_t>(out.vertices.size());
            out.vertices.push_back({place(x0, y0), {u0, v0}, color});
            out.vertices.push_back({place(x1, y0), {u1, v0}, color});
            out.vertices.push_back({place(x1, y1), {u1, v1}, color});
            out.vertices.push_back({place(x0, y1), {u0, v1}, color});
            // Two triangles share the diagonal from corner 0 to corner 2. Adding `first` makes the
            // indices point at this quad's own vertices.
            for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) {
                out.indices.push_back(first + corner);
            }
        }
    }
}

}  // namespace tav::gfx
