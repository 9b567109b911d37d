#include "gfx/tessellator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/saturate.h"
#include "base/vec2_ops.h"
#include "gfx/text_mesh_p.h"

namespace tav::gfx {
namespace {

// Join offsets longer than this many half widths are cut to it (sharp turns).
constexpr float max_miter = 4.0f;
// The furthest a circle's chords stray from it, in pixels.
constexpr float circle_tolerance = 0.1f;
constexpr uint32_t min_circle_segments = 8;
constexpr uint32_t max_circle_segments = 4096;
// Path points closer than 1e-4 pixels are one point.
constexpr float min_point_distance_sq = 1e-8f;
// A rounded corner smaller than this many pixels is drawn square.
constexpr float min_corner_radius = 0.5f;

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Rect scaled(Rect r, float s) {
    return {r.min * s, r.max * s};
}

// All four channels times `share` (0..1), as premultiplied colours fade.
Color32 scaled(Color32 c, float share) {
    auto channel = [share](uint8_t v) { return static_cast<uint8_t>(v * share + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

bool visible(const Stroke& stroke) {
    return stroke.width > 0.0f && std::isfinite(stroke.width) && stroke.color != transparent;
}

// Grows a vector geometrically, so repeated appends stay amortised.
template <class T>
void reserve_more(std::vector<T>& v, std::size_t extra) {
    if (v.capacity() - v.size() < extra) v.reserve(std::max(v.size() + extra, v.capacity() * 2));
}

// Enough segments that no chord strays more than circle_tolerance from the circle:
// r (1 - cos(π / n)) ≈ r (π / n)² / 2.
uint32_t circle_segments(float radius) {
    const float n =
        std::ceil(std::numbers::pi_v<float> * std::sqrt(radius / (2 * circle_tolerance)));
    return std::clamp(saturate_cast<uint32_t>(n), min_circle_segments, max_circle_segments);
}

// The offset at a corner whose edges have the unit outward normals `a` and `b`: along their mean,
// long enough that the offset edges stay parallel to the path, at most max_miter.
Vec2 join(Vec2 a, Vec2 b) {
    const Vec2 mean = (a + b) * 0.5f;
    const float length_sq = dot(mean, mean);
    if (length_sq * max_miter * max_miter > 1.0f) return mean * (1.0f / length_sq);
    if (length_sq == 0.0f) return a;  // the path turns straight back
    return mean * (max_miter / std::sqrt(length_sq));
}

TextureId texture_of(const Shape& shape) {
    if (const auto* image = std::get_if<TexturedRectShape>(&shape)) return image->texture;
    if (const auto* mesh = std::get_if<Mesh>(&shape)) return mesh->texture;
    if (std::holds_alternative<TextShape>(shape)) return TextureId::managed(font_atlas_number);
    return TextureId::managed(default_texture_number);
}

// Writes shapes into meshes, in pixels; the path buffers are reused from shape to shape.
struct Writer {
    float pixels_per_point;
    uint32_t atlas_width;
    uint32_t atlas_height;
    std::vector<Vec2> path;     // pixels, no point repeated
    std::vector<Vec2> normals;  // per path point: the offset of one pixel outward

    void write(const CircleShape& circle, Mesh& out);
    void write(const RectShape& rect, Mesh& out);
    void write(const SegmentShape& segment, Mesh& out);
    void write(const PolylineShape& polyline, Mesh& out);
    void write(const ConvexPolygonShape& polygon, Mesh& out);
    void write(const TexturedRectShape& image, Mesh& out);
    void write(const Mesh& mesh, Mesh& out);
    void write(const TextShape& text, Mesh& out);

    void push_point(Vec2 p);
    // Drops end points that come back to the start of a closed path.
    void drop_closing_points();
    bool load_path(std::span<const Vec2> points, bool closed);
    void circle_path(Vec2 center, float radius);
    void rounded_rect_path(Rect rect, float radius);
    // The offset of one pixel from each path point, mitred at joins; `outward` (1 or -1) picks
    // the side they point to.
    void compute_normals(bool closed, float outward);
    void fill_path(Color32 color, Mesh& out);
    void fill_ring(Color32 color, Mesh& out);
    void stroke_path(bool closed, float width, Color32 color, Mesh& out);
    void fill_rect(Rect rect, float radius, Color32 color, Mesh& out);
};

void Writer::push_point(Vec2 p) {
    if (!path.empty()) {
        const Vec2 d = p - path.back();
        if (dot(d, d) < min_point_distance_sq) return;
    }
    path.push_back(p);
}

void Writer::drop_closing_points() {
    while (path.size() > 1) {
        const Vec2 d = path.back() - path.front();
        if (dot(d, d) >= min_point_distance_sq) return;
        path.pop_back();
    }
}

bool Writer::load_path(std::span<const Vec2> points, bool closed) {
    path.clear();
    path.reserve(points.size());
    for (const Vec2 p : points) {
        const Vec2 q = p * pixels_per_point;
        if (!finite(q)) return false;
        push_point(q);
    }
    if (closed) drop_closing_points();
    return true;
}

void Writer::circle_path(Vec2 center, float radius) {
    const uint32_t n = circle_segments(radius);
    path.clear();
    path.reserve(n);
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    for (uint32_t i = 0; i < n; ++i) {
        const float angle = step * static_cast<float>(i);
        push_point({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
    }
}

void Writer::rounded_rect_path(Rect rect, float radius) {
    path.clear();
    if (radius < min_corner_radius) {
        path.reserve(4);
        push_point(rect.min);
        push_point({rect.max.x, rect.min.y});
        push_point(rect.max);
        push_point({rect.min.x, rect.max.y});
        return;
    }
    const uint32_t steps = (circle_segments(radius) + 3) / 4;
    path.reserve(4 * (steps + 1));
    const float quarter = 0.5f * std::numbers::pi_v<float>;
    // Corners clockwise on screen from the top left, each from the angle its arc starts at.
    const std::pair<Vec2, float> corners[] = {
        {{rect.min.x + radius, rect.min.y + radius}, 2.0f * quarter},
        {{rect.max.x - radius, rect.min.y + radius}, 3.0f * quarter},
        {{rect.max.x - radius, rect.max.y - radius}, 0.0f},
        {{rect.min.x + radius, rect.max.y - radius}, quarter},
    };
    for (const auto& [center, start] : corners) {
        for (uint32_t i = 0; i <= steps; ++i) {
            const float angle = start + quarter * static_cast<float>(i) / static_cast<float>(steps);
            push_point({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
        }
    }
    drop_closing_points();
}

void Writer::compute_normals(bool closed, float outward) {
    const std::size_t n = path.size();
    normals.resize(n);
    auto edge_normal = [&](std::size_t i) {
        const Vec2 d = path[(i + 1) % n] - path[i];
        const float length = std::sqrt(dot(d, d));
        return Vec2{outward * d.y / length, -outward * d.x / length};
    };
    const std::size_t edges = closed ? n : n - 1;
    Vec2 previous = closed ? edge_normal(n - 1) : edge_normal(0);
    for (std::size_t i = 0; i < edges; ++i) {
        const Vec2 next = edge_normal(i);
        normals[i] = join(previous, next);
        previous = next;
    }
    if (!closed) normals[n - 1] = previous;
}

void Writer::fill_path(Color32 color, Mesh& out) {
    const std::size_t n = path.size();
    // Twice the signed area, positive when the points run clockwise on screen; taken about the
    // first point so that far from the origin small shapes keep their sign.
    float area = 0.0f;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Vec2 a = path[i] - path[0];
        const Vec2 b = path[i + 1] - path[0];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0.0f || !std::isfinite(area)) return;
    compute_normals(true, area > 0.0f ? 1.0f : -1.0f);
    fill_ring(color, out);
}

// The fill inside the path pulled in along the normals by half a pixel, and the feather out to
// half a pixel beyond it.
void Writer::fill_ring(Color32 color, Mesh& out) {
    const std::size_t n = path.size();
    if (n < 3) return;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    reserve_more(out.vertices, 2 * n);
    reserve_more(out.indices, 3 * (3 * n - 2));
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 half = normals[i] * 0.5f;
        out.vertices.push_back({path[i] - half, white_uv, color});
        out.vertices.push_back({path[i] + half, white_uv, transparent});
    }
    for (uint32_t i = 1; i + 1 < n; ++i) {
        out.indices.insert(out.indices.end(), {base, base + 2 * i, base + 2 * i + 2});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t inner = base + 2 * i;
        const uint32_t next = base + 2 * static_cast<uint32_t>((i + 1) % n);
        out.indices.insert(out.indices.end(), {inner, inner + 1, next + 1, inner, next + 1, next});
    }
}

void Writer::stroke_path(bool closed, float width, Color32 color, Mesh& out) {
    const std::size_t n = path.size();
    if (n < (closed ? 3u : 2u)) return;
    compute_normals(closed, 1.0f);

    // Columns across the line: the line in its colour with a feather on either side, or for a
    // thin line a pixel-wide ridge in its colour scaled by its width.
    struct Column {
        float offset;
        Color32 color;
    };
    std::array<Column, 4> column_list;
    uint32_t columns;
    if (width > 1.0f) {
        const float half = 0.5f * width;
        column_list = {{{-half - 0.5f, transparent},
                        {-half + 0.5f, color},
                        {half - 0.5f, color},
                        {half + 0.5f, transparent}}};
        columns = 4;
    } else {
        const Color32 faint = scaled(color, width);
        if (faint == transparent) return;
        column_list = {{{-1.0f, transparent}, {0.0f, faint}, {1.0f, transparent}, {}}};
        columns = 3;
    }

    const std::size_t rows = closed ? n : n + 2;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    reserve_more(out.vertices, rows * columns);
    reserve_more(out.indices, rows * (columns - 1) * 6);
    auto row = [&](Vec2 p, Vec2 normal, bool faded) {
        for (uint32_t k = 0; k < columns; ++k) {
            const Column& c = column_list[k];
            out.vertices.push_back(
                {p + normal * c.offset, white_uv, faded ? transparent : c.color});
        }
    };
    if (closed) {
        for (std::size_t i = 0; i < n; ++i) {
            row(path[i], normals[i], false);
        }
    } else {
        // Each end fades out across the end point: from half a pixel inside (less on a segment
        // shorter than a pixel) to half a pixel beyond.
        auto direction = [](Vec2 normal) { return Vec2{-normal.y, normal.x}; };
        auto inset = [&](std::size_t a, std::size_t b) {
            const Vec2 d = path[b] - path[a];
            return std::fmin(0.5f, 0.5f * std::sqrt(dot(d, d)));
        };
        const Vec2 first = direction(normals[0]);
        const Vec2 last = direction(normals[n - 1]);
        row(path[0] - first * 0.5f, normals[0], true);
        row(path[0] + first * inset(0, 1), normals[0], false);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            row(path[i], normals[i], false);
        }
        row(path[n - 1] - last * inset(n - 2, n - 1), normals[n - 1], false);
        row(path[n - 1] + last * 0.5f, normals[n - 1], true);
    }
    const std::size_t strips = closed ? n : rows - 1;
    for (std::size_t s = 0; s < strips; ++s) {
        const auto a = base + static_cast<uint32_t>(s * columns);
        const auto b = base + static_cast<uint32_t>(((s + 1) % rows) * columns);
        for (uint32_t k = 0; k + 1 < columns; ++k) {
            out.indices.insert(out.indices.end(),
                               {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
        }
    }
}

// A side shorter than a pixel is drawn a pixel long with the colour scaled by its length, so the
// feather keeps its shape.
void Writer::fill_rect(Rect rect, float radius, Color32 color, Mesh& out) {
    float share = 1.0f;
    auto widen = [&share](float& low, float& high) {
        const float length = high - low;
        if (length >= 1.0f) return;
        share *= length;
        const float middle = 0.5f * (low + high);
        low = middle - 0.5f;
        high = middle + 0.5f;
    };
    widen(rect.min.x, rect.max.x);
    widen(rect.min.y, rect.max.y);
    if (share < 1.0f) color = scaled(color, share);
    if (color == transparent) return;
    rounded_rect_path(rect, radius);
    fill_path(color, out);
}

void Writer::write(const CircleShape& circle, Mesh& out) {
    const Vec2 center = circle.center * pixels_per_point;
    const float radius = circle.radius * pixels_per_point;
    if (!finite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return;
    if (circle.fill != transparent) {
        // A dot less than a pixel across is drawn a pixel across with the colour scaled by its
        // area, so the feather keeps its shape.
        const bool small = radius < 0.5f;
        const Color32 fill = small ? scaled(circle.fill, 4.0f * radius * radius) : circle.fill;
        if (fill != transparent) {
            // Offsets along the radii rather than mitred: the inner ring of a small circle then
            // shrinks to the centre and never past it.
            const float drawn = small ? 0.5f : radius;
            circle_path(center, drawn);
            normals.resize(path.size());
            for (std::size_t i = 0; i < path.size(); ++i) {
                normals[i] = (path[i] - center) * (1.0f / drawn);
            }
            fill_ring(fill, out);
        }
    }
    if (visible(circle.stroke)) {
        circle_path(center, radius);
        stroke_path(true, circle.stroke.width * pixels_per_point, circle.stroke.color, out);
    }
}

void Writer::write(const RectShape& shape, Mesh& out) {
    const Rect rect = scaled(shape.rect, pixels_per_point);
    if (!finite(rect.min) || !finite(rect.max)) return;
    if (!(rect.width() > 0.0f) || !(rect.height() > 0.0f)) return;
    const float shorter = std::fmin(rect.width(), rect.height());
    const float radius =
        std::fmin(std::fmax(shape.corner_radius * pixels_per_point, 0.0f), 0.5f * shorter);
    if (shape.fill != transparent) fill_rect(rect, radius, shape.fill, out);
    if (!visible(shape.stroke)) return;
    const float width = shape.stroke.width * pixels_per_point;
    if (width >= 0.5f * shorter) {
        // The outline reaches the middle: it covers the whole rectangle.
        fill_rect(rect, radius, shape.stroke.color, out);
        return;
    }
    const float half = 0.5f * width;
    const Rect inner{rect.min + Vec2{half, half}, rect.max - Vec2{half, half}};
    rounded_rect_path(inner, std::fmax(radius - half, 0.0f));
    stroke_path(true, width, shape.stroke.color, out);
}

void Writer::write(const SegmentShape& segment, Mesh& out) {
    if (!visible(segment.stroke)) return;
    const Vec2 ends[] = {segment.a, segment.b};
    if (!load_path(ends, false)) return;
    stroke_path(false, segment.stroke.width * pixels_per_point, segment.stroke.color, out);
}

void Writer::write(const PolylineShape& polyline, Mesh& out) {
    if (!visible(polyline.stroke)) return;
    if (!load_path(polyline.points, polyline.closed)) return;
    stroke_path(polyline.closed, polyline.stroke.width * pixels_per_point, polyline.stroke.color,
                out);
}

void Writer::write(const ConvexPolygonShape& polygon, Mesh& out) {
    const bool stroked = visible(polygon.stroke);
    if (polygon.fill == transparent && !stroked) return;
    if (!load_path(polygon.points, true)) return;
    if (polygon.fill != transparent) fill_path(polygon.fill, out);
    if (stroked) {
        stroke_path(true, polygon.stroke.width * pixels_per_point, polygon.stroke.color, out);
    }
}

void Writer::write(const TexturedRectShape& image, Mesh& out) {
    const Rect rect = scaled(image.rect, pixels_per_point);
    if (!finite(rect.min) || !finite(rect.max) || !finite(image.uv.min) || !finite(image.uv.max)) {
        return;
    }
    if (!(rect.width() > 0.0f) || !(rect.height() > 0.0f) || image.tint == transparent) return;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(),
                        {{rect.min, image.uv.min, image.tint},
                         {{rect.max.x, rect.min.y}, {image.uv.max.x, image.uv.min.y}, image.tint},
                         {rect.max, image.uv.max, image.tint},
                         {{rect.min.x, rect.max.y}, {image.uv.min.x, image.uv.max.y}, image.tint}});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Writer::write(const Mesh& mesh, Mesh& out) {
    // One or two indices left over at the end make no triangle.
    const std::size_t count = mesh.indices.size() / 3 * 3;
    if (count == 0) return;
    const std::size_t first_vertex = out.vertices.size();
    const std::size_t first_index = out.indices.size();
    const auto base = static_cast<uint32_t>(first_vertex);
    reserve_more(out.vertices, mesh.vertices.size());
    reserve_more(out.indices, count);
    // Copied whole, then adjusted in place: plain loops the compiler vectorises.
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    if (pixels_per_point != 1.0f) {
        for (std::size_t i = first_vertex; i < out.vertices.size(); ++i)
            out.vertices[i].pos = out.vertices[i].pos * pixels_per_point;
    }
    out.indices.insert(out.indices.end(), mesh.indices.begin(),
                       mesh.indices.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = first_index; i < out.indices.size(); ++i)
        out.indices[i] += base;
}

void Writer::write(const TextShape& text, Mesh& out) {
    const Vec2 pos = text.pos * pixels_per_point;
    if (!text.galley || !finite(pos) || !std::isfinite(text.angle) || text.tint == transparent) {
        return;
    }
    append_text_mesh(*text.galley, pos, text.angle, text.tint, atlas_width, atlas_height, out);
}

Rect intersection(Rect a, Rect b) {
    return {{std::fmax(a.min.x, b.min.x), std::fmax(a.min.y, b.min.y)},
            {std::fmin(a.max.x, b.max.x), std::fmin(a.max.y, b.max.y)}};
}

// The list's triangles at this scale and atlas size, tessellated again only when either changed.
// A new tessellation replaces the old rather than refilling it: earlier frames may still draw it.
std::shared_ptr<const std::vector<ClippedPrimitive>> kept_primitives(KeptList& list,
                                                                     float pixels_per_point,
                                                                     uint32_t atlas_width,
                                                                     uint32_t atlas_height) {
    if (!list.primitives || list.pixels_per_point != pixels_per_point ||
        list.atlas_width != atlas_width || list.atlas_height != atlas_height) {
        list.primitives = std::make_shared<const std::vector<ClippedPrimitive>>(
            tessellate(list.shapes, pixels_per_point, atlas_width, atlas_height));
        list.pixels_per_point = pixels_per_point;
        list.atlas_width = atlas_width;
        list.atlas_height = atlas_height;
    }
    return list.primitives;
}

}  // namespace

std::vector<ClippedPrimitive> tessellate(std::span<const ClippedShape> shapes,
                                         float pixels_per_point, uint32_t atlas_width,
                                         uint32_t atlas_height) {
    std::vector<ClippedPrimitive> out;
    tessellate_into(out, shapes, pixels_per_point, atlas_width, atlas_height);
    return out;
}

void tessellate_into(std::vector<ClippedPrimitive>& out, std::span<const ClippedShape> shapes,
                     float pixels_per_point, uint32_t atlas_width, uint32_t atlas_height) {
    // out[0, used) is this frame's; the rest are last frame's, kept for their memory.
    std::size_t used = 0;
    auto next_mesh = [&](const Rect& clip, TextureId texture) -> Mesh& {
        if (used == out.size()) out.emplace_back();
        ClippedPrimitive& primitive = out[used++];
        primitive.clip = clip;
        Mesh* mesh = std::get_if<Mesh>(&primitive.primitive);
        if (mesh == nullptr) mesh = &primitive.primitive.emplace<Mesh>();
        mesh->texture = texture;
        mesh->indices.clear();
        mesh->vertices.clear();
        return *mesh;
    };
    auto next_slot = [&]() -> ClippedPrimitive& {
        if (used == out.size()) out.emplace_back();
        return out[used++];
    };
    Writer writer{pixels_per_point, atlas_width, atlas_height, {}, {}};
    for (const ClippedShape& clipped : shapes) {
        const Rect clip = scaled(clipped.clip, pixels_per_point);
        if (!(clip.min.x < clip.max.x) || !(clip.min.y < clip.max.y)) continue;
        if (const auto* callback = std::get_if<PaintCallback>(&clipped.shape)) {
            next_slot() = {clip, *callback};
            continue;
        }
        if (const auto* kept = std::get_if<KeptShapes>(&clipped.shape)) {
            if (!kept->list) continue;
            const std::shared_ptr<const std::vector<ClippedPrimitive>> primitives =
                kept_primitives(*kept->list, pixels_per_point, atlas_width, atlas_height);
            for (const ClippedPrimitive& primitive : *primitives) {
                const Rect narrowed = intersection(primitive.clip, clip);
                if (!(narrowed.min.x < narrowed.max.x) || !(narrowed.min.y < narrowed.max.y)) {
                    continue;
                }
                if (const Mesh* mesh = mesh_of(primitive)) {
                    // Shares the list's ownership: the mesh lives while any frame draws it.
                    next_slot() = {narrowed,
                                   SharedMesh{std::shared_ptr<const Mesh>(primitives, mesh)}};
                } else {
                    next_slot() = {narrowed, primitive.primitive};
                }
            }
            continue;
        }
        const TextureId texture = texture_of(clipped.shape);
        Mesh* mesh = nullptr;
        if (used > 0 && out[used - 1].clip == clip) {
            mesh = std::get_if<Mesh>(&out[used - 1].primitive);
            if (mesh != nullptr && mesh->texture != texture) mesh = nullptr;
        }
        const bool fresh = mesh == nullptr;
        if (fresh) mesh = &next_mesh(clip, texture);
        std::visit(
            [&](const auto& shape) {
                using Kind = std::decay_t<decltype(shape)>;
                if constexpr (!std::is_same_v<Kind, PaintCallback> &&
                              !std::is_same_v<Kind, KeptShapes>) {
                    writer.write(shape, *mesh);
                }
            },
            clipped.shape);
        if (fresh && mesh->indices.empty()) --used;
    }
    out.resize(used);
}

}  // namespace tav::gfx
