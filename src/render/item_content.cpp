#include "render/item_content.h"

#include <cmath>
#include <cstddef>
#include <variant>

#include "render/drawing_progress.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"

namespace tav {
namespace {

// A drawing's 200-unit box covers 220 board units at scale 1; its pen is 4 board units wide.
constexpr float drawing_units_scale = 1.1f;
constexpr float drawing_pen_width = 4.0f;
constexpr float min_pen_width = 1.0f;
constexpr float drawing_hop_cap = 14.0f;  // drawing units
// Where the pen rests, below and right of the drawing's middle, once the drawing is complete.
constexpr Vec2 drawing_pen_rest{150.0f, 160.0f};

PaintedContent paint_content(gfx::Painter& painter, const ContentRequest& request,
                             const Drawing& drawing) {
    const PaintContext& context = request.context;
    const std::optional<DrawingArt> art =
        context.find_drawing ? context.find_drawing(drawing.name) : std::nullopt;
    if (!art || !art->timing) return {.shown = false};

    const ItemTransform& t = request.transform;
    const float scale = request.element.scale;
    const float s = request.pixels_per_unit;
    const float k = t.scale * drawing_units_scale * scale * s;  // painter units per drawing unit
    const float width = std::fmax(drawing_pen_width * scale * s * t.scale, min_pen_width);
    const auto map = [&t, k](Vec2 q) { return drawing_point_to_board(t, k, q); };
    // Only the pen entrance holds the pen; other entrances keep their own tip.
    const bool drawing_now = request.reveal == Reveal::Draw && request.progress < 1.0f;

    // Before the pen starts nothing shows, and the pen waits at the first stroke's start.
    if (!(request.content > 0.0f)) {
        const std::span<const PenStroke> strokes = art->strokes;
        if (!drawing_now || strokes.empty() || strokes.front().empty()) return {};
        return {.tip = map(strokes.front().front())};
    }
    const std::optional<Vec2> pen = paint_drawing_progress(
        painter, art->strokes, *art->timing, request.content, map, width, request.ink,
        [&context, width, k](std::size_t i) {
            return stroke_style(context.boil_frame, width, k, i);
        },
        drawing_hop_cap);
    if (!drawing_now) return {};
    if (request.content >= 1.0f) return {.tip = map(drawing_pen_rest)};
    return {.tip = pen};
}

// The kinds whose content painters come later: shown, without a tip.
PaintedContent paint_content(gfx::Painter&, const ContentRequest&, const Text&) {
    return {};
}

PaintedContent paint_content(gfx::Painter&, const ContentRequest&, const Image&) {
    return {};
}

PaintedContent paint_content(gfx::Painter&, const ContentRequest&, const Vector&) {
    return {};
}

PaintedContent paint_content(gfx::Painter&, const ContentRequest&, const Web&) {
    return {};
}

}  // namespace

PaintedContent paint_item_content(gfx::Painter& painter, const ContentRequest& request) {
    return std::visit([&](const auto& kind) { return paint_content(painter, request, kind); },
                      request.element.kind);
}

}  // namespace tav
