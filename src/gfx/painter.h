#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/galley.h"
#include "gfx/mesh.h"
#include "gfx/shapes.h"
#include "gfx/texture_id.h"

namespace tav::gfx {

// Collects shapes, each with the painter's clip rectangle, into a list shared with its children:
// a painter and every painter made from it append to the same list in call order. Positions are
// points; `pixels_per_point` is the scale the list will be tessellated at. Not thread-safe: one
// thread paints through a list and its painters.
class Painter {
  public:
    // A painter with a new, empty list.
    Painter(Rect clip, float pixels_per_point);

    // A painter on the same list whose clip is this clip intersected with `clip`.
    Painter child(Rect clip) const;

    Rect clip() const { return clip_; }
    float pixels_per_point() const { return pixels_per_point_; }
    const std::vector<ClippedShape>& shapes() const { return *shapes_; }
    // Memory the list holds, in bytes: its shapes with their points and meshes (a text's galley
    // and a kept list are shared, so they are not counted).
    std::size_t shape_bytes() const;

    void add_circle(Vec2 center, float radius, Color32 fill, Stroke stroke = {});
    void add_rect(Rect rect, float corner_radius, Color32 fill, Stroke stroke = {});
    void add_segment(Vec2 a, Vec2 b, Stroke stroke);
    void add_polyline(std::vector<Vec2> points, bool closed, Stroke stroke);
    void add_convex_polygon(std::vector<Vec2> points, Color32 fill, Stroke stroke = {});
    void add_textured_rect(TextureId texture, Rect rect, Rect uv, Color32 tint);
    // Positions in points, colours premultiplied, any texture.
    void add_mesh(Mesh mesh);
    void add_text(std::shared_ptr<const Galley> galley, Vec2 pos, float angle, Color32 tint);
    void add_callback(PaintCallback callback);
    void add_kept(std::shared_ptr<KeptList> list);

    // Moves the list's shapes out, leaving it empty (to keep them in a KeptList).
    std::vector<ClippedShape> take_shapes();

  private:
    Painter(std::shared_ptr<std::vector<ClippedShape>> shapes, Rect clip, float pixels_per_point);
    void add(Shape shape);

    std::shared_ptr<std::vector<ClippedShape>> shapes_;
    Rect clip_;
    float pixels_per_point_;
};

}  // namespace tav::gfx
