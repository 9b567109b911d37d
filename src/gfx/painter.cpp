/*
 * Collects shapes, each stored with the clip of the painter that added it, in one list that a
 * painter shares with its children. The add_ functions wrap their arguments in a shape and go
 * through add(), so the list keeps the order of calls across those painters. take_shapes() empties
 * the list for all of them at once.
 */
#include "gfx/painter.h"

#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

namespace tav::gfx {

Painter::Painter(Rect clip, float pixels_per_point)
    : Painter(std::make_shared<std::vector<ClippedShape>>(), clip, pixels_per_point) {}

Painter::Painter(std::shared_ptr<std::vector<ClippedShape>> shapes, Rect clip,
                 float pixels_per_point)
    : shapes_(std::move(shapes)), clip_(clip), pixels_per_point_(pixels_per_point) {}

// The child's clip is the overlap of both, so a child cannot draw outside its parent. Ranges that
// do not meet give a minimum beyond the maximum: 0 to 10 with 20 to 30 becomes 20 to 10.
Painter Painter::child(Rect clip) const {
    const Rect narrowed{{std::fmax(clip_.min.x, clip.min.x), std::fmax(clip_.min.y, clip.min.y)},
                        {std::fmin(clip_.max.x, clip.max.x), std::fmin(clip_.max.y, clip.max.y)}};
    return Painter(shapes_, narrowed, pixels_per_point_);
}

// Counts capacity rather than size, since that is the memory held. What a shape reaches through a
// shared pointer, such as a text's galley, adds nothing.
std::size_t Painter::shape_bytes() const {
    std::size_t bytes = shapes_->capacity() * sizeof(ClippedShape);
    for (const ClippedShape& clipped : *shapes_) {
        bytes += std::visit(
            [](const auto& shape) -> std::size_t {
                using Kind = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<Kind, PolylineShape> ||
                              std::is_same_v<Kind, ConvexPolygonShape>) {
                    return shape.points.capacity() * sizeof(Vec2);
                } else if constexpr (std::is_same_v<Kind, Mesh>) {
                    return shape.vertices.capacity() * sizeof(Vertex) +
                           shape.indices.capacity() * sizeof(uint32_t);
                } else {
                    return 0;
                }
            },
            clipped.shape);
    }
    return bytes;
}

void Painter::add(Shape shape) {
    shapes_->push_back({clip_, std::move(shape)});
}

void Painter::add_circle(Vec2 center, float radius, Color32 fill, Stroke stroke) {
    add(CircleShape{center, radius, fill, stroke});
}

void Painter::add_rect(Rect rect, float corner_radius, Color32 fill, Stroke stroke) {
    add(RectShape{rect, corner_radius, fill, stroke});
}

void Painter::add_segment(Vec2 a, Vec2 b, Stroke stroke) {
    add(SegmentShape{a, b, stroke});
}

void Painter::add_polyline(std::vector<Vec2> points, bool closed, Stroke stroke) {
    add(PolylineShape{std::move(points), closed, stroke});
}

void Painter::add_convex_polygon(std::vector<Vec2> points, Color32 fill, Stroke stroke) {
    add(ConvexPolygonShape{std::move(points), fill, stroke});
}

void Painter::add_textured_rect(TextureId texture, Rect rect, Rect uv, Color32 tint) {
    add(TexturedRectShape{rect, texture, uv, tint});
}

void Painter::add_mesh(Mesh mesh) {
    add(std::move(mesh));
}

void Painter::add_text(std::shared_ptr<const Galley> galley, Vec2 pos, float angle, Color32 tint) {
    add(TextShape{std::move(galley), pos, angle, tint});
}

void Painter::add_callback(PaintCallback callback) {
    add(std::move(callback));
}

void Painter::add_kept(std::shared_ptr<KeptList> list) {
    add(KeptShapes{std::move(list)});
}

std::vector<ClippedShape> Painter::take_shapes() {
    // The shared vector is replaced in place, not the pointer to it, so parent and children go on
    // adding to the same list. Its capacity leaves with the result.
    return std::exchange(*shapes_, {});
}

}  // namespace tav::gfx
