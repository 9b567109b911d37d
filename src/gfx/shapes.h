#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/galley.h"
#include "gfx/mesh.h"
#include "gfx/texture_id.h"

namespace tav::gfx {

// Shapes as painters collect them: positions and sizes in points, colours premultiplied.

// A line's width in points and its colour; nothing is drawn at width 0 or in `transparent`.
struct Stroke {
    float width = 0.0f;
    Color32 color;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Filled, then stroked along the radius (half the width inside, half outside).
struct CircleShape {
    Vec2 center;
    float radius = 0.0f;
    Color32 fill;
    Stroke stroke;
};

// Filled, then outlined inside its edge. The corner radius is held to half the shorter side.
struct RectShape {
    Rect rect;
    float corner_radius = 0.0f;
    Color32 fill;
    Stroke stroke;
};

struct SegmentShape {
    Vec2 a;
    Vec2 b;
    Stroke stroke;
};

// A line through the points; a closed one also joins the last point to the first.
struct PolylineShape {
    std::vector<Vec2> points;
    bool closed = false;
    Stroke stroke;
};

// Filled, then stroked around its edge; the points run either way round.
struct ConvexPolygonShape {
    std::vector<Vec2> points;
    Color32 fill;
    Stroke stroke;
};

// A rectangle of a texture: `uv` runs 0..1 across the texture, each texel multiplied by `tint`.
struct TexturedRectShape {
    Rect rect;
    TextureId texture;
    Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    Color32 tint = white;
};

// Laid-out text with its top-left corner at `pos`, turned about that corner by `angle` radians
// (clockwise on screen), each glyph's colour multiplied by `tint`.
struct TextShape {
    std::shared_ptr<const Galley> galley;
    Vec2 pos;
    float angle = 0.0f;
    Color32 tint = white;
};

struct KeptList;

// Shapes painted once and drawn again in later frames unchanged (the editor's board items), each
// with its own clip, narrowed by the clip this shape is added with. A null list draws nothing.
struct KeptShapes {
    std::shared_ptr<KeptList> list;
};

// A Mesh here has its positions in points; its indices must lie below its vertex count.
using Shape = std::variant<CircleShape, RectShape, SegmentShape, PolylineShape, ConvexPolygonShape,
                           TexturedRectShape, Mesh, TextShape, PaintCallback, KeptShapes>;

struct ClippedShape {
    Rect clip;  // points
    Shape shape;
};

// The shapes of a KeptShapes and their latest tessellation, which the tessellator makes and
// hands on as shared meshes, and makes again only for a new pixel scale or atlas size. A text's
// triangles hold its places in the atlas: a list with text is unfit once the atlas is cleared.
// One thread at a time tessellates a list.
struct KeptList {
    std::vector<ClippedShape> shapes;
    std::shared_ptr<const std::vector<ClippedPrimitive>> primitives;
    float pixels_per_point = 0.0f;
    uint32_t atlas_width = 0;
    uint32_t atlas_height = 0;
};

}  // namespace tav::gfx
