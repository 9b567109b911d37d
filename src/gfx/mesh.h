#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/texture_id.h"

namespace tav::gfx {

// A rectangle of the screen, in points or pixels as the context says; y grows downward.
struct Rect {
    Vec2 min;
    Vec2 max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Texture coordinates of (0, 0) on the default white texture show plain vertex colours.
inline constexpr Vec2 white_uv{0.0f, 0.0f};

struct Vertex {
    Vec2 pos;  // pixels once tessellated
    Vec2 uv;   // 0..1 across the texture
    Color32 color;
    friend bool operator==(const Vertex&, const Vertex&) = default;
};

// Triangles (indices three at a time) that sample one texture.
struct Mesh {
    TextureId texture = TextureId::managed(default_texture_number);
    std::vector<uint32_t> indices;
    std::vector<Vertex> vertices;
};

// A step the back end runs itself (the editor's board view); the CPU rasteriser skips it.
struct PaintCallback {
    std::function<void()> run;
};

// Triangles in pixels from an earlier tessellation, shared by the lists that draw them again
// instead of copied into each.
struct SharedMesh {
    std::shared_ptr<const Mesh> mesh;
};

// What the tessellator hands a back end, drawn in list order.
struct ClippedPrimitive {
    Rect clip;  // pixels
    std::variant<Mesh, SharedMesh, PaintCallback> primitive;
};

// The triangles a primitive draws; none for a callback or an empty shared mesh.
inline const Mesh* mesh_of(const ClippedPrimitive& primitive) {
    if (const auto* mesh = std::get_if<Mesh>(&primitive.primitive)) return mesh;
    if (const auto* shared = std::get_if<SharedMesh>(&primitive.primitive)) {
        return shared->mesh.get();
    }
    return nullptr;
}

}  // namespace tav::gfx
