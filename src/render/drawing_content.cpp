#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "render/content_painters_p.h"
#include "render/drawing_progress.h"
#include "render/item_colours.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"
#include "render/thin_points.h"

namespace tav {
namespace {

// A drawing's 200-unit box covers 220 board units at scale 1; its pen is 4 board units wide.
constexpr float drawing_units_scale = 1.1f;
constexpr float drawing_pen_width = 4.0f;
constexpr float min_pen_width = 1.0f;
constexpr float drawing_hop_cap = 14.0f;  // drawing units
// The strokes are done at this share of the content; the fills fade in over the rest.
constexpr float strokes_share = 0.82f;
constexpr float fills_share = 0.18f;
// Where the pen rests, below and right of the drawing's middle, once the drawing is complete.
constexpr Vec2 drawing_pen_rest{150.0f, 160.0f};
// While the fills fade in the pen scribbles down through the first region, from this far above
// its middle to as far below, swinging this far either side and this many radians of a sine.
constexpr float scribble_drop = 50.0f;
constexpr float scribble_swing = 30.0f;
constexpr float scribble_radians = 40.0f;

Vec2 mean_point(std::span<const Vec2> points) {
    Vec2 sum;
    for (Vec2 p : points)
        sum = sum + p;
    return points.empty() ? Vec2{} : sum / static_cast<float>(points.size());
}

// Each region of at least three points as one fan of triangles about the mean of its points,
// its outline thinned to `thin_tolerance` (painter units) first.
template <class Map>
void paint_fills(gfx::Painter& painter, std::span<const PenStroke> regions, Map&& map,
                 gfx::Color32 colour, float thin_tolerance) {
    std::vector<Vec2> outline;
    for (const PenStroke& region : regions) {
        if (region.size() < 3) continue;
        outline.clear();
        for (Vec2 q : region)
            outline.push_back(map(q));
        thin_points(outline, thin_tolerance);
        const std::size_t n = outline.size();
        if (n < 3) continue;
        gfx::Mesh mesh;
        mesh.vertices.reserve(n + 1);
        mesh.indices.reserve(3 * n);
        auto vertex = [&](Vec2 pos) {
            mesh.vertices.push_back({.pos = pos, .uv = gfx::white_uv, .color = colour});
        };
        vertex(map(mean_point(region)));
        for (Vec2 q : outline)
            vertex(q);
        for (uint32_t i = 1; i <= n; ++i) {
            const uint32_t next = i == n ? 1 : i + 1;
            mesh.indices.insert(mesh.indices.end(), {0, i, next});
        }
        painter.add_mesh(std::move(mesh));
    }
}

}  // namespace

PaintedContent paint_drawing(gfx::Painter& painter, const ContentRequest& request,
                             const Drawing& drawing) {
    const PaintContext& context = request.context;
    const std::optional<DrawingArt> art =
        context.find_drawing ? context.find_drawing(drawing.name) : std::nullopt;
    if (!art || !art->timing) return {.shown = false};

    const Element& element = request.element;
    const ItemTransform& t = request.transform;
    const float c = request.content;
    const float s = request.pixels_per_unit;
    const float k = t.scale * drawing_units_scale * element.scale * s;  // painter per drawing unit
    const float width = std::fmax(drawing_pen_width * element.scale * s * t.scale, min_pen_width);
    const auto map = [&t, k](Vec2 q) { return drawing_point_to_board(t, k, q); };
    // Only the pen entrance holds the pen; other entrances keep their own tip.
    const bool drawing_now = request.reveal == Reveal::Draw && request.progress < 1.0f;

    // Before the pen starts nothing shows, and the pen waits at the first stroke's start.
    if (!(c > 0.0f)) {
        const std::span<const PenStroke> strokes = art->strokes;
        if (!drawing_now || strokes.empty() || strokes.front().empty()) return {};
        return {.tip = map(strokes.front().front())};
    }

    float fill = 0.0f;
    if (element.fill) fill = c >= 1.0f ? 1.0f : clamp01((c - strokes_share) / fills_share);
    // Beneath the strokes.
    if (fill > 0.0f) {
        paint_fills(painter, art->fills, map, colour_with_alpha(*element.fill, t.alpha * fill),
                    context.thin_tolerance);
    }
    const std::optional<Vec2> pen = paint_drawing_progress(
        painter, art->strokes, *art->timing, std::fmin(c / strokes_share, 1.0f), map, width,
        request.ink,
        [&context, width, k](std::size_t i) {
            StrokeStyle style = stroke_style(context.boil_frame, width, k, i);
            style.thin_tolerance = context.thin_tolerance;
            return style;
        },
        drawing_hop_cap);

    if (!drawing_now) return {};
    if (c >= 1.0f) return {.tip = map(drawing_pen_rest)};
    if (fill > 0.0f && !art->fills.empty()) {
        const Vec2 m = mean_point(art->fills.front());
        return {.tip = map({m.x + scribble_swing * std::sin(scribble_radians * fill),
                            m.y + scribble_drop * (fill - 0.5f)})};
    }
    return {.tip = pen};
}

}  // namespace tav
